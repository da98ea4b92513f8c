// One liquid piece as a soft field for the liquid renderer: over its quad the field falls from
// _Strength at the centre to 0 at the quad's edge, (1 - d^2)^2, and carries the piece's colour
// premultiplied by it. Fields add up in the target; the composite finds the surface in the sum.
// The quad is twice the piece's look: an isolated piece's surface sits halfway out.
@queue 3000
@pass Field
@tags Unlit
@blend One One
@zwrite off
@ztest lequal
@vertex
layout(location = 0) in vec3 _Position;
layout(location = 1) in vec2 _UV;
layout(location = 2) in vec4 _VertexColor;
out vec2 vP;
flat out vec4 vColor;
void main() {
    gl_Position = _MatrixVP * _ObjectToWorld * vec4(_Position, 1.0);
    vP = _UV * 2.0 - 1.0;
    vColor = _VertexColor;
}
@fragment
precision mediump float;
uniform float _Strength;
in vec2 vP;
flat in vec4 vColor;
out vec4 fragColor;
void main() {
    float k = max(1.0 - dot(vP, vP), 0.0);
    float f = k * k * _Strength * vColor.a;
    fragColor = vec4(vColor.rgb * f, f);
}
