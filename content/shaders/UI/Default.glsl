// UI images in screen pixels: colour, times the picture (PICTURE); rounded corners (ROUNDED: the
// rectangle in _Extra, the corner radius in _Position.z, pixels, so that panels share a draw) and
// radial fills (RADIAL: _Arc = centre, start degrees, signed sweep) cut per pixel. A plain
// rectangle runs none of that: the renderer picks the variant per image.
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
layout(location = 3) in vec4 _Extra;
noperspective out vec2 vUV;
flat out vec4 vColor;
#ifdef ROUNDED
flat out vec4 vRect;
flat out float vRadius;
#endif
void main() {
    gl_Position = vec4(_Position.xy / _ScreenParams.xy * 2.0 - 1.0, 0.0, 1.0);
    vUV = _UV;
    vColor = _VertexColor;
#ifdef ROUNDED
    vRect = _Extra;
    vRadius = _Position.z;
#endif
}
@fragment
precision highp float;  // pixel positions on large screens
#ifdef PICTURE
uniform sampler2D _MainTex;
#endif
#ifdef ROUNDED
flat in vec4 vRect;
flat in float vRadius;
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
    vec2 he = vRect.zw * 0.5;
    float r = min(vRadius, min(he.x, he.y));
    vec2 q = abs(gl_FragCoord.xy - (vRect.xy + he)) - (he - vec2(r));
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
