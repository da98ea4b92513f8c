// UI text: glyph coverage from the atlas (_MainTex alpha) x colour; with SDF the atlas holds the
// distance to the glyph's edge (0.5 on it), cut at a pixel's width whatever the text's size.
@queue 3000
@pass Text
@tags Unlit
@blend SrcAlpha OneMinusSrcAlpha
@zwrite off
@ztest always
@keywords SDF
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
uniform sampler2D _MainTex;
noperspective in vec2 vUV;
flat in vec4 vColor;
out vec4 fragColor;
void main() {
#ifdef SDF
    float d = texture(_MainTex, vUV).a;
    float w = max(fwidth(d) * 0.7, 1e-3);
    vec4 c = vec4(vColor.rgb, vColor.a * smoothstep(0.5 - w, 0.5 + w, d));
#else
    vec4 c = vColor * texture(_MainTex, vUV);
#endif
    if (c.a <= 0.002) discard;
    fragColor = c;
}
