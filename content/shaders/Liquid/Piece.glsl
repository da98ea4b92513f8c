// One liquid piece, or a patch of a settled liquid's level, as a soft field for the liquid renderer,
// which draws these quads itself (from the pieces' sprites and how they move). Over a piece's quad
// the field falls from its strength at the middle to 0 at the edge, (1 - |uv|^2)^2, the quad
// stretched along the piece's velocity; a patch's quad has uv 0 inside, a flat field. Above a
// settled liquid's level the field is cut off: `cut` = clamp(0.5 + (level - y) x sharpness), by
// its weight (how settled the piece is). The field carries the colour in Oklab premultiplied by
// it: rgb = (L, a + 0.5, b + 0.5) x field, alpha = field. Fields add up in the target; the
// composite finds the surface in the sum.
@queue 3000
@pass Field
@tags Unlit
@blend One One
@zwrite off
@ztest always
@vertex
layout(location = 0) in vec3 _Position;
layout(location = 1) in vec2 _UV;
layout(location = 2) in vec4 _VertexColor;  // L, a + 0.5, b + 0.5, strength
layout(location = 3) in vec4 _Extra;        // chroma, level (world y), sharpness (1/m), cut weight
out vec2 vP;
out vec4 vColour;
out float vCut;
flat out float vCutWeight;
void main() {
    gl_Position = _MatrixVP * _ObjectToWorld * vec4(_Position, 1.0);
    vP = _UV;
    vColour = _VertexColor;
    vCut = 0.5 + (_Extra.y - _Position.y) * _Extra.z;  // linear: exact when interpolated
    vCutWeight = _Extra.w;
}
@fragment
precision highp float;
in vec2 vP;
in vec4 vColour;
in float vCut;
flat in float vCutWeight;
out vec4 fragColor;
void main() {
    float k = max(1.0 - dot(vP, vP), 0.0);
    float f = k * k * vColour.a * mix(1.0, clamp(vCut, 0.0, 1.0), vCutWeight);
    fragColor = vec4(vColour.rgb * f, f);
}
