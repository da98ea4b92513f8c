// The head of foam on a rising reaction: white froth whose top is a row of puffs that swell and
// settle a little, fading into the liquid below it, with a faint shade under each puff and fine
// bubbles. Drawn on a sprite's quad; sizes in metres (the puffs are about _Puff across).
@queue 3000
@pass Foam
@tags Unlit
@blend SrcAlpha OneMinusSrcAlpha
@zwrite off
@ztest lequal
@vertex
layout(location = 0) in vec3 _Position;
layout(location = 1) in vec2 _UV;
layout(location = 2) in vec4 _VertexColor;
layout(location = 3) in vec4 _Extra;
out vec2 vP;
flat out vec2 vSize;
out vec4 vColor;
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
    vSize = vec2(_Extra.z * _Extra.w, _Extra.w);
    vP = _UV * vSize;  // metres from the bottom left
    vColor = _VertexColor;
}
@fragment
precision highp float;
uniform float _Puff;
in vec2 vP;
flat in vec2 vSize;
in vec4 vColor;
out vec4 fragColor;

float Hash(float n) {
    return fract(sin(n * 78.233) * 43758.5453);
}

void main() {
    float px = max(length(fwidth(vP)), 1e-5);
    // Distance to the froth: the body up to a line below the top, and a puff per cell above it.
    float line = vSize.y - _Puff * 1.2;  // the tallest puff (about 1.15 _Puff above it) stays inside the quad
    float d = vP.y - line;
    float cell = floor(vP.x / _Puff);
    float shade = 0.0;
    for (int k = -1; k <= 1; ++k) {
        float i = cell + float(k);
        float r = _Puff * (0.55 + 0.2 * Hash(i)) * (1.0 + 0.06 * sin(_Time.y * 2.0 + i * 1.7));
        vec2 c = vec2((i + 0.5) * _Puff, line + r * 0.45);
        float dc = length(vP - c) - r;
        d = min(d, dc);
        shade = max(shade, smoothstep(r * 0.2, r, length(vP - c)) * step(vP.y, c.y));
    }
    float cover = clamp(0.5 - d / px, 0.0, 1.0) * smoothstep(0.0, 0.18, vP.y);
    if (cover <= 0.003) discard;
    vec2 b = fract(vP / (_Puff * 0.22)) - 0.5;
    float bubble = 1.0 - smoothstep(0.16, 0.24, length(b));
    vec3 c = mix(vec3(1.0), vColor.rgb, 0.25 * shade + 0.12 * bubble);
    fragColor = vec4(c, cover * vColor.a);
}
