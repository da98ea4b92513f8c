// UI text: glyph coverage from the atlas (_MainTex alpha) x colour.
@queue 3000
@pass Text
@tags Unlit
@blend SrcAlpha OneMinusSrcAlpha
@zwrite off
@ztest always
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
    vec4 c = vColor * texture(_MainTex, vUV);
    if (c.a <= 0.002) discard;
    fragColor = c;
}
