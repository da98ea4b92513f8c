// UI images in screen pixels: picture or shape x colour; rounded corners (_Shape.x, pixels) and
// radial fills (_Shape.y = 1; _Arc = centre, start degrees, signed sweep) cut per pixel.
@queue 3000
@pass UI
@tags Unlit
@blend SrcAlpha OneMinusSrcAlpha
@zwrite off
@ztest always
@vertex
layout(location = 0) in vec3 _Position;
layout(location = 1) in vec2 _UV;
layout(location = 2) in vec4 _VertexColor;
out vec2 vUV;
out vec4 vColor;
void main() {
    gl_Position = vec4(_Position.xy / _ScreenParams.xy * 2.0 - 1.0, 0.0, 1.0);
    vUV = _UV;
    vColor = _VertexColor;
}
@fragment
uniform sampler2D _MainTex;
uniform vec4 _Rect;
uniform vec4 _Shape;
uniform vec4 _Arc;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, vUV) * vColor;
    vec2 p = gl_FragCoord.xy;
    if (_Shape.x > 0.0) {
        vec2 he = _Rect.zw * 0.5;
        float r = min(_Shape.x, min(he.x, he.y));
        vec2 q = abs(p - (_Rect.xy + he)) - (he - vec2(r));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    if (_Shape.y > 0.5) {
        vec2 v = p - _Arc.xy;
        float a = degrees(atan(v.y, v.x));
        float rel = _Arc.w > 0.0 ? mod(a - _Arc.z, 360.0) : mod(_Arc.z - a, 360.0);
        if (rel > abs(_Arc.w)) discard;
    }
    if (c.a <= 0.002) discard;
    fragColor = c;
}
