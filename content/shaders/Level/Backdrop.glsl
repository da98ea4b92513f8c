// The level's backdrop, behind everything: a vertical gradient over the screen from the sprite's
// colour at the bottom to _Top and a soft glow (_Glow, where and how wide in _GlowAt: screen
// fractions x, y, radius in screen heights). Opaque, one pass, no picture. It covers every pixel, so
// the colour is worked out per vertex of a fine grid (the sprite's gridCell) and the pixels only
// take it up: both change slowly enough over a cell that the interpolation shows no step. The
// camera's colour clear under it is skipped; it tests depth, which stops it where opaque UI will
// cover it.
@queue 1000
@pass Backdrop
@tags Unlit
@zwrite off
@ztest lequal
@vertex
layout(location = 0) in vec3 _Position;
layout(location = 2) in vec4 _VertexColor;
uniform vec4 _Top;
uniform vec4 _Glow;
uniform vec4 _GlowAt;
noperspective out vec3 vColor;
void main() {
    gl_Position = _MatrixVP * _ObjectToWorld * vec4(_Position, 1.0);
    vec2 uv = gl_Position.xy / gl_Position.w * 0.5 + 0.5;
    float y = clamp(uv.y, 0.0, 1.0);
    vec3 c = mix(_VertexColor.rgb, _Top.rgb, y * y * (3.0 - 2.0 * y));
    vec2 toGlow = (uv - _GlowAt.xy) * vec2(_ScreenParams.x / _ScreenParams.y, 1.0) / max(_GlowAt.z, 1e-3);
    float g = max(1.0 - dot(toGlow, toGlow), 0.0);
    vColor = c + _Glow.rgb * (_Glow.a * g * g);
}
@fragment
precision mediump float;
noperspective in vec3 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
