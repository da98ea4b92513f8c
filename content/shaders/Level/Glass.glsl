// Clear glass on a sprite's quad: a tube or a cup, open at the top, rounded at the bottom, in
// two layers. The back layer, behind the liquid, is the faint body, denser toward the sides as a
// curved glass looks; the front layer (keyword FRONT), in front of it, is the walls with a bright
// outer edge, the rim at the mouth and the highlights. The layers are variants, not a branch on a
// uniform: a software rasteriser runs both sides of every branch for every pixel. Sizes are
// metres: the quad is the glass's outer box with _Margin round it (room for the rim's _Lip on
// either side).
@queue 3000
@pass Glass
@tags Unlit
@blend SrcAlpha OneMinusSrcAlpha
@zwrite off
@ztest lequal
@keywords FRONT
@vertex
layout(location = 0) in vec3 _Position;
layout(location = 1) in vec2 _UV;
layout(location = 3) in vec4 _Extra;
out vec2 vP;
flat out vec2 vSize;
flat out float vPx;
// The flat layers of the tube and the cup are drawn where they would be on the pieces' plane (world
// z = 0), each keeping its own depth for the drawing order: seen from above at an angle, a layer's
// own z would move it up or down the screen, out of line with the others and with the walls the
// pieces hit.
vec4 OnPiecesPlane(vec4 world) {
    vec4 clip = _MatrixVP * world;
    vec4 onPlane = _MatrixVP * vec4(world.xy, 0.0, 1.0);
    return vec4(onPlane.xy / onPlane.w * clip.w, clip.zw);
}
void main() {
    gl_Position = OnPiecesPlane(_ObjectToWorld * vec4(_Position, 1.0));
    // Metres per pixel (times the diagonal's 1.41, as a pixel's reach), the same all over the quad.
    vec2 perMetre = (_MatrixVP * _ObjectToWorld * vec4(0.0, 1.0, 0.0, 0.0)).xy * 0.5 * _ScreenParams.xy;
    vPx = 1.4142 / max(length(perMetre), 1e-5);
    vSize = vec2(_Extra.z * _Extra.w, _Extra.w);
    vP = (_UV - 0.5) * vSize;
}
@fragment
precision highp float;
uniform float _Wall;       // wall thickness
uniform float _Corner;     // outer radius of the bottom corners
uniform float _Margin;     // quad beyond the glass
uniform float _Lip;        // the rim's reach beyond the walls
uniform float _LipHeight;  // and its height
uniform vec4 _GlassColor;  // rgb: tint, a: strength
in vec2 vP;
flat in vec2 vSize;
flat in float vPx;
out vec4 fragColor;

float RoundedBox(vec2 p, vec2 halfSize, float r) {
    vec2 q = abs(p) - halfSize + vec2(r);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

float Band(float x, float a, float b, float soft) {
    return smoothstep(a - soft, a + soft, x) * (1.0 - smoothstep(b - soft, b + soft, x));
}

void main() {
    vec2 p = vP;
    vec2 he = vSize * 0.5 - vec2(_Margin);
    float px = vPx;
    float innerR = max(_Corner - _Wall, 0.01);
    float floorY = -he.y + _Wall;
    float cavity = RoundedBox(p - vec2(0.0, (floorY + he.y + 1.0) * 0.5),
                              vec2(he.x - _Wall, (he.y + 1.0 - floorY) * 0.5), innerR);
    float s = (p.x + he.x - _Wall) / max(2.0 * (he.x - _Wall), 1e-4);  // 0 at the left wall inside, 1 right
    // Well inside, clear of walls and rim, only the body's tint and the highlights can show: most of
    // the quad's pixels stop there.
    bool interior = cavity < -2.0 * px && p.y < he.y - _LipHeight - 2.0 * px;
    float a;
#ifdef FRONT
    {
        // Highlights down the glass: a broad soft one on the left, a thin one beside it, a faint one right.
        float span = smoothstep(floorY + 0.05, floorY + 0.25, p.y) *
                     (1.0 - smoothstep(he.y - _LipHeight - 0.25, he.y - _LipHeight - 0.05, p.y));
        float shine = 0.17 * Band(s, 0.1, 0.19, 0.03) + 0.12 * Band(s, 0.24, 0.27, 0.01) + 0.08 * Band(s, 0.84, 0.9, 0.03);
        a = span * shine;
        if (!interior) {
            // The outer shape, rounded at the bottom only (its box runs on above the top, cut there).
            float outer = max(RoundedBox(p - vec2(0.0, _Corner * 0.5), vec2(he.x, he.y + _Corner * 0.5), _Corner),
                              p.y - he.y);
            float wall = max(outer, -cavity);
            float inside = clamp(0.5 - max(outer, cavity) / px, 0.0, 1.0);
            float onWall = clamp(0.5 - wall / px, 0.0, 1.0);
            float edge = 1.0 - smoothstep(0.0, 2.5 * px, -outer);
            float innerEdge = 1.0 - smoothstep(0.0, 1.5 * px, cavity);
            a = max(onWall * (0.2 + 0.55 * edge + 0.25 * innerEdge), inside * a);
            float lip = RoundedBox(p - vec2(0.0, he.y - _LipHeight * 0.5), vec2(he.x + _Lip, _LipHeight * 0.5),
                                   _LipHeight * 0.5);
            float onLip = clamp(0.5 - lip / px, 0.0, 1.0);
            float lipShade = 0.4 + 0.4 * smoothstep(-_LipHeight * 0.5, _LipHeight * 0.3, p.y - he.y + _LipHeight * 0.5);
            a = max(a, onLip * lipShade);
        }
    }
#else
    {
        float inside = 1.0;
        if (!interior) {
            float outer = max(RoundedBox(p - vec2(0.0, _Corner * 0.5), vec2(he.x, he.y + _Corner * 0.5), _Corner),
                              p.y - he.y);
            inside = clamp(0.5 - max(outer, cavity) / px, 0.0, 1.0);
        }
        a = inside * (0.05 + 0.1 * smoothstep(0.3, 1.0, abs(2.0 * s - 1.0)));
    }
#endif
    a *= _GlassColor.a;
    if (a <= 0.003) discard;
    fragColor = vec4(_GlassColor.rgb, a);
}
