// Blended meshes: texture x vertex colour x _Color x _BaseColor.
@queue 3000
@pass Unlit
@tags Unlit
@blend SrcAlpha OneMinusSrcAlpha
@zwrite off
@ztest lequal
@vertex
layout(location = 0) in vec3 _Position;
layout(location = 1) in vec2 _UV;
layout(location = 2) in vec4 _VertexColor;
out vec2 vUV;
out vec4 vColor;
void main() {
    gl_Position = _MatrixVP * _ObjectToWorld * vec4(_Position, 1.0);
    vUV = _UV;
    vColor = _VertexColor;
}
@fragment
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 _BaseColor;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, vUV) * vColor * _Color * _BaseColor;
}
