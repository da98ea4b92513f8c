// Opaque meshes in one colour: vertex colour x _Color x _BaseColor.
@queue 2000
@pass Unlit
@tags Unlit
@zwrite on
@ztest lequal
@vertex
layout(location = 0) in vec3 _Position;
layout(location = 1) in vec2 _UV;
layout(location = 2) in vec4 _VertexColor;
out vec4 vColor;
void main() {
    gl_Position = _MatrixVP * _ObjectToWorld * vec4(_Position, 1.0);
    vColor = _VertexColor;
}
@fragment
uniform vec4 _Color;
uniform vec4 _BaseColor;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor * _Color * _BaseColor;
}
