// The liquid's depth and chroma for the composite, drawn over the same quads as its fields (see
// Liquid/Piece: the field here is worked out as there). Red, green and blue take the depth, 24 bits
// spread over them, replaced by each quad: the renderer draws its quads far to near, so the nearest
// wins. Alpha adds each quad's chroma (Oklab) times its field, so that the composite knows how
// colourful the colours that met at a pixel were before they blended. Depth-tested, not written:
// against the opaque scene's depth where it was copied in first, so that liquid behind it leaves
// nothing here.
@pass Depth
@tags Unlit
@blend One Zero One One
@zwrite off
@ztest lequal
@vertex
layout(location = 0) in vec3 _Position;
layout(location = 1) in vec2 _UV;
layout(location = 2) in vec4 _VertexColor;  // L, a + 0.5, b + 0.5, strength
layout(location = 3) in vec4 _Extra;        // chroma, level (world y), sharpness (1/m), cut weight
out vec2 vP;
out float vStrength;
out float vCut;
flat out float vCutWeight;
flat out float vChroma;
void main() {
    gl_Position = _MatrixVP * _ObjectToWorld * vec4(_Position, 1.0);
    vP = _UV;
    vStrength = _VertexColor.a;
    vCut = 0.5 + (_Extra.y - _Position.y) * _Extra.z;
    vCutWeight = _Extra.w;
    vChroma = _Extra.x;
}
@fragment
precision highp float;
in vec2 vP;
in float vStrength;
in float vCut;
flat in float vCutWeight;
flat in float vChroma;
out vec4 fragColor;
void main() {
    float k = max(1.0 - dot(vP, vP), 0.0);
    float f = k * k * vStrength * mix(1.0, clamp(vCut, 0.0, 1.0), vCutWeight);
    // Depth 0 is never written (the cleared target means no liquid there).
    vec3 enc = fract(max(gl_FragCoord.z, 1e-7) * vec3(1.0, 255.0, 65025.0));
    enc -= enc.yzz * vec3(1.0 / 255.0, 1.0 / 255.0, 0.0);
    fragColor = vec4(enc, vChroma * f);
}
