// Full-screen copy of _MainTex.
@pass Copy
@ztest always
@zwrite off
@vertex
noperspective out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
@fragment
uniform sampler2D _MainTex;
noperspective in vec2 vUV;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, vUV);
}
