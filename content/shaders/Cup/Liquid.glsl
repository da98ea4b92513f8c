// The cup's liquid body: dim at the bottom, the gradient colour rising to the base colour, darker
// toward the sides and with a soft shine left of the middle so that it reads round, rising bubbles
// whose strength is _TextureImpact (0 to 1), and on top a head of foam with a wavy edge above the
// flat rim line (_FlatRimColor). The foam and rim keep their height in pixels, whatever the
// liquid's height. Its bottom corners are rounded by _Corner metres (0: square) where it stands on
// the cup's floor (_Floor, world height), so that the body, which reaches a little under the glass's
// walls, follows the glass's rounded inner corners; a copy raised out of the cup stays square.
@queue 2000
@pass Liquid
@tags Unlit
@zwrite on
@ztest lequal
@vertex
layout(location = 0) in vec3 _Position;
layout(location = 1) in vec2 _UV;
out vec2 vUV;
out vec2 vWorld;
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
    vec4 world = _ObjectToWorld * vec4(_Position, 1.0);
    gl_Position = OnPiecesPlane(world);
    vUV = _UV;
    vWorld = world.xy;
}
@fragment
precision highp float;  // the bubble hash needs the full float
uniform vec4 _BaseColor;
uniform vec4 _ColorGradient;
uniform vec4 _ColorDim;
uniform vec4 _FlatRimColor;
uniform float _TextureImpact;
uniform float _Corner;
uniform float _Floor;
in vec2 vUV;
in vec2 vWorld;
out vec4 fragColor;

float Hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

// Bubbles in screen cells of `cell` pixels drifting up at `speed`, one per cell at a random place and
// size, in a share `density` of the cells.
float Bubbles(vec2 frag, float cell, float speed, float density) {
    vec2 p = frag / cell + vec2(0.0, -_Time.y * speed);
    vec2 c = floor(p);
    vec2 f = fract(p) - 0.5;
    if (Hash(c) > density) return 0.0;
    vec2 centre = vec2(Hash(c + 7.0), Hash(c + 13.0)) * 0.5 - 0.25;
    float radius = 0.12 + 0.14 * Hash(c + 29.0);
    float d = length(f - centre);
    float edge = 1.0 / cell;  // d is in cells of screen pixels
    return 1.0 - smoothstep(radius - edge, radius, d);
}

// Whether this pixel lies outside the body's rounded bottom corners. The body is scaled and shaken
// and drawn from vertices already in the world, so its size comes from how far the world moves
// per unit of uv.
bool OutsideCorner() {
    vec2 ux = dFdx(vUV), uy = dFdy(vUV), wx = dFdx(vWorld), wy = dFdy(vWorld);
    float det = ux.x * uy.y - ux.y * uy.x;
    if (abs(det) < 1e-12) return false;
    vec2 alongU = (wx * uy.y - wy * ux.y) / det, alongV = (wy * ux.x - wx * uy.x) / det;
    if (abs(vWorld.y - vUV.y * alongV.y - _Floor) > 0.5 * _Corner) return false;  // not on the floor
    vec2 size = vec2(length(alongU), length(alongV));
    vec2 q = vec2(abs(vUV.x - 0.5) * size.x - (size.x * 0.5 - _Corner), _Corner - vUV.y * size.y);
    return q.x > 0.0 && q.y > 0.0 && length(q) > _Corner;
}

void main() {
    if (_Corner > 0.0 && OutsideCorner()) discard;
    float y = clamp(vUV.y, 0.0, 1.0);
    vec4 c = mix(_ColorDim, _ColorGradient, smoothstep(0.0, 0.55, y));
    c = mix(c, _BaseColor, smoothstep(0.45, 1.0, y));
    float side = abs(vUV.x * 2.0 - 1.0);
    c.rgb *= 1.0 - 0.25 * smoothstep(0.5, 1.0, side);
    c.rgb += vec3(0.09) * (1.0 - smoothstep(0.02, 0.09, abs(vUV.x - 0.27)));
    if (_TextureImpact > 0.0)
        c.rgb += vec3(0.18) * Bubbles(gl_FragCoord.xy, 22.0, 1.3, 0.45) * min(_TextureImpact, 1.0);

    // The head: pixels below the top, against a foam depth that waves along the surface. Most of
    // the body lies deeper than any wave reaches and skips it.
    float perPixel = max(fwidth(vUV.y), 1e-6);
    float below = (1.0 - vUV.y) / perPixel;
    if (below < 20.0) {
        float wave = 2.5 * sin(gl_FragCoord.x * 0.19 + _Time.y * 1.7) + 1.5 * sin(gl_FragCoord.x * 0.43 - _Time.y * 2.3);
        float depth = min(13.0 + wave, 0.35 / perPixel);
        float foam = 1.0 - smoothstep(depth - 1.2, depth + 1.2, below);
        float rim = 1.0 - smoothstep(0.5, 2.0, abs(below - depth - 1.5));
        c.rgb = mix(c.rgb, _FlatRimColor.rgb, rim * 0.85);
        if (foam > 0.0) {
            vec3 froth = mix(_FlatRimColor.rgb, vec3(1.0), 0.72);
            froth *= 0.9 + 0.1 * Bubbles(gl_FragCoord.xy, 7.0, 0.4, 0.8);
            c.rgb = mix(c.rgb, froth, foam);
        }
    }
    fragColor = vec4(clamp(c.rgb, 0.0, 1.0), 1.0);
}
