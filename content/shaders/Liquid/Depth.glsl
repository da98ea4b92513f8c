// The liquid's depth for the composite: each piece's quad writes its depth, 24 bits spread over
// red, green and blue, with alpha 1 where liquid can be. The nearest piece wins. The whole quad
// writes (no discard, so the depth test runs early): the composite only reads where a field is.
@pass Depth
@tags Unlit
@zwrite on
@ztest lequal
@vertex
layout(location = 0) in vec3 _Position;
layout(location = 1) in vec2 _UV;
void main() {
    gl_Position = _MatrixVP * _ObjectToWorld * vec4(_Position, 1.0);
}
@fragment
precision highp float;
out vec4 fragColor;
void main() {
    vec3 enc = fract(gl_FragCoord.z * vec3(1.0, 255.0, 65025.0));
    enc -= enc.yzz * vec3(1.0 / 255.0, 1.0 / 255.0, 0.0);
    fragColor = vec4(enc, 1.0);
}
