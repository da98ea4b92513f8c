// The level's backdrop, behind everything: a vertical gradient over the screen from the sprite's
// colour at the bottom to _Top,
// a soft glow (_Glow, where and how wide in _GlowAt: screen fractions x, y, radius in screen
// heights) and a faint lattice of dots that stays put on the screen. Opaque, one pass, no picture.
@queue 1000
@pass Backdrop
@tags Unlit
@zwrite off
@ztest lequal
@vertex
layout(location = 0) in vec3 _Position;
layout(location = 2) in vec4 _VertexColor;
out vec3 vBottom;
void main() {
    gl_Position = _MatrixVP * _ObjectToWorld * vec4(_Position, 1.0);
    vBottom = _VertexColor.rgb;
}
@fragment
precision highp float;
uniform vec4 _Top;
in vec3 vBottom;
uniform vec4 _Glow;
uniform vec4 _GlowAt;
uniform float _Dots;  // strength of the dot lattice
out vec4 fragColor;
void main() {
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    vec3 c = mix(vBottom, _Top.rgb, smoothstep(0.0, 1.0, uv.y));
    vec2 toGlow = (gl_FragCoord.xy - _GlowAt.xy * _ScreenParams.xy) / _ScreenParams.y;
    c += _Glow.rgb * _Glow.a * (1.0 - smoothstep(0.0, _GlowAt.z, length(toGlow)));
    // Dots on a lattice turned 45 degrees, 1/14 of the screen's height apart.
    vec2 q = gl_FragCoord.xy / _ScreenParams.y * 14.0;
    q = vec2(q.x + q.y, q.y - q.x) * 0.7071;
    float d = length(fract(q) - 0.5);
    c += vec3(_Dots) * (1.0 - smoothstep(0.13, 0.17, d)) * uv.y;
    fragColor = vec4(c, 1.0);
}
