// UI images in screen pixels: colour, times the picture (PICTURE); rounded corners (ROUNDED,
// _Shape.x pixels) and radial fills (RADIAL: _Arc = centre, start degrees, signed sweep) cut per
// pixel. A plain rectangle runs none of that: the renderer picks the variant per image.
@queue 3000
@pass UI
@tags Unlit
@blend SrcAlpha OneMinusSrcAlpha
@zwrite off
@ztest always
@keywords PICTURE ROUNDED RADIAL
@vertex
layout(location = 0) in vec3 _Position;
layout(location = 1) in vec2 _UV;
layout(location = 2) in vec4 _VertexColor;
noperspective out vec2 vUV;
flat out vec4 vColor;
void main() {
    gl_Position = vec4(_Position.xy / _ScreenParams.xy * 2.0 - 1.0, 0.0, 1.0);
    vUV = _UV;
    vColor = _VertexColor;
}
@fragment
precision highp float;  // pixel positions on large screens
#ifdef PICTURE
uniform sampler2D _MainTex;
#endif
#ifdef ROUNDED
uniform vec4 _Rect;
uniform vec4 _Shape;
#endif
#ifdef RADIAL
uniform vec4 _Arc;
#endif
noperspective in vec2 vUV;
flat in vec4 vColor;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
#ifdef PICTURE
    c *= texture(_MainTex, vUV);
#endif
#ifdef ROUNDED
    vec2 he = _Rect.zw * 0.5;
    float r = min(_Shape.x, min(he.x, he.y));
    vec2 q = abs(gl_FragCoord.xy - (_Rect.xy + he)) - (he - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    c.a *= clamp(0.5 - d, 0.0, 1.0);
#endif
#ifdef RADIAL
    vec2 v = gl_FragCoord.xy - _Arc.xy;
    float a = degrees(atan(v.y, v.x));
    float rel = _Arc.w > 0.0 ? mod(a - _Arc.z, 360.0) : mod(_Arc.z - a, 360.0);
    if (rel > abs(_Arc.w)) discard;
#endif
#if defined(PICTURE) || defined(ROUNDED)
    if (c.a <= 0.002) discard;
#endif
    fragColor = c;
}
