// The level's backdrop, behind everything: a vertical gradient over the screen from the sprite's
// colour at the bottom to _Top, a soft glow (_Glow, where and how wide in _GlowAt: screen fractions
// x, y, radius in screen heights) and a faint lattice of dots that stays put on the screen. Opaque,
// one pass, no picture. It covers every pixel, so each one costs little: everything linear in the
// screen position is worked out at the corners, and distances are compared squared. The camera's colour
// clear under it is skipped; it tests depth, which stops it where opaque UI will cover it.
@queue 1000
@pass Backdrop
@tags Unlit
@zwrite off
@ztest lequal
@vertex
layout(location = 0) in vec3 _Position;
layout(location = 2) in vec4 _VertexColor;
uniform vec4 _GlowAt;
// Constant or linear on the screen: nothing to correct for perspective, one colour per quad.
flat out vec3 vBottom;
noperspective out float vHeight;   // 0 at the screen's bottom, 1 at its top
noperspective out vec2 vToGlow;    // from the glow's centre, in glow radii
noperspective out vec2 vLattice;   // dot lattice coordinates, turned 45 degrees
void main() {
    gl_Position = _MatrixVP * _ObjectToWorld * vec4(_Position, 1.0);
    vec2 uv = gl_Position.xy / gl_Position.w * 0.5 + 0.5;
    vec2 pixels = uv * _ScreenParams.xy;
    vHeight = uv.y;
    vToGlow = (pixels - _GlowAt.xy * _ScreenParams.xy) / (_ScreenParams.y * max(_GlowAt.z, 1e-3));
    // Dots 1/14 of the screen's height apart.
    vec2 q = pixels / _ScreenParams.y * 14.0;
    vLattice = vec2(q.x + q.y, q.y - q.x) * 0.7071;
    vBottom = _VertexColor.rgb;
}
@fragment
precision mediump float;
uniform vec4 _Top;
uniform vec4 _Glow;
uniform float _Dots;  // strength of the dot lattice
flat in vec3 vBottom;
noperspective in float vHeight;
noperspective in vec2 vToGlow;
noperspective in vec2 vLattice;
out vec4 fragColor;
void main() {
    float y = clamp(vHeight, 0.0, 1.0);
    vec3 c = mix(vBottom, _Top.rgb, y * y * (3.0 - 2.0 * y));
    float g = max(1.0 - dot(vToGlow, vToGlow), 0.0);
    vec2 f = fract(vLattice) - 0.5;
    float dots = clamp((0.029 - dot(f, f)) * 83.0, 0.0, 1.0);  // radius 0.13 to 0.17 of the spacing
    c += _Glow.rgb * (_Glow.a * g * g) + vec3(_Dots * y) * dots;
    fragColor = vec4(c, 1.0);
}
