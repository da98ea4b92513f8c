// Sprites: vertex colour x _Color, times the picture (PICTURE), cut to a circle (CIRCLE) or a
// rounded square (ROUNDED). Each sprite draws with only the code its look needs.
@queue 3000
@pass Sprite
@tags Unlit
@blend SrcAlpha OneMinusSrcAlpha
@zwrite off
@ztest lequal
@keywords PICTURE CIRCLE ROUNDED
@vertex
layout(location = 0) in vec3 _Position;
layout(location = 1) in vec2 _UV;
layout(location = 2) in vec4 _VertexColor;
layout(location = 3) in vec4 _Extra;
out vec2 vUV;
out vec4 vColor;
out vec4 vExtra;
void main() {
    gl_Position = _MatrixVP * _ObjectToWorld * vec4(_Position, 1.0);
    vUV = _UV;
    vColor = _VertexColor;
    vExtra = _Extra;
}
@fragment
precision mediump float;
uniform vec4 _Color;
#ifdef PICTURE
uniform sampler2D _MainTex;
#endif
in vec2 vUV;
in vec4 vColor;
in vec4 vExtra;
out vec4 fragColor;
void main() {
    vec4 c = vColor * _Color;
#ifdef PICTURE
    c *= texture(_MainTex, vUV);
#endif
#if defined(CIRCLE)
    vec2 p = vUV * 2.0 - 1.0;
    float d = length(p);
    float fw = max(fwidth(d), 1e-4);
    c.a *= 1.0 - smoothstep(1.0 - fw, 1.0, d);
#elif defined(ROUNDED)
    vec2 p = vUV * 2.0 - 1.0;
    float aspect = max(vExtra.z, 1e-4);
    vec2 he = vec2(aspect, 1.0) / min(aspect, 1.0);
    float r = clamp(vExtra.y * 2.0, 0.0, 1.0);
    vec2 q = abs(p * he) - (he - vec2(r));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
    float fw = max(fwidth(d), 1e-4);
    c.a *= 1.0 - smoothstep(-fw, 0.0, d);
#endif
#if defined(PICTURE) || defined(CIRCLE) || defined(ROUNDED)
    if (c.a <= 0.002) discard;
#endif
    fragColor = c;
}
