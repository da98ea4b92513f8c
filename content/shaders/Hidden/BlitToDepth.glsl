// Copies a depth texture (_MainTex) into the bound target's depth, leaving its colour alone, so that
// what is drawn next is depth-tested against the copied scene.
@pass CopyDepth
@ztest always
@zwrite on
@colormask 0
@vertex
out vec2 vUV;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
@fragment
precision highp float;
uniform sampler2D _MainTex;
in vec2 vUV;
out vec4 fragColor;
void main() {
    gl_FragDepth = texture(_MainTex, vUV).r;
    fragColor = vec4(0.0);
}
