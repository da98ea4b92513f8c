// The liquid's surface, composited over the camera's image from the summed fields in _MainTex
// (rgb: colour x field, a: field) and the liquid's depth in _MetaballDepthRT, both drawn at
// _MetaballRTScale of the screen's resolution into the lower left of their targets. Where the field
// passes _Threshold the liquid is: the colours that met there blended by their share of the
// field, a little deeper in tone where it is thick, a light rim just inside the edge with a shine
// toward the upper left, a little transparent in the body. It writes its depth, so that what is
// drawn later behind it (the glass's back) stays behind.
@pass Composite
@blend SrcAlpha OneMinusSrcAlpha
@zwrite on
@ztest lequal
@vertex
uniform sampler2D _MainTex;
uniform float _MetaballRTScale;
noperspective out vec2 vUV;  // in the fields' part of the targets
flat out vec2 vUVMax;        // its last texels' centres: filtered reads stay inside it
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vec2 size = vec2(textureSize(_MainTex, 0));
    vec2 used = ceil(size * _MetaballRTScale);
    vUV = p * used / size;
    vUVMax = (used - 0.5) / size;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
@fragment
precision highp float;
uniform sampler2D _MainTex;
uniform sampler2D _MetaballDepthRT;
uniform float _Threshold;  // field value of the surface
uniform float _RimWidth;   // field range of the rim inside the surface
uniform float _Opacity;    // of the body; the rim is opaque
uniform float _Shine;      // strength of the light's glint on the rim
uniform vec4 _RimColor;    // rgb: the rim's tint, a: how much of it
noperspective in vec2 vUV;
flat in vec2 vUVMax;
out vec4 fragColor;
void main() {
    vec2 uv = min(vUV, vUVMax);
    vec4 s = texture(_MainTex, uv);
    float f = s.a;
    // Most of the liquid's rectangle holds no field at all: leave before the rest. No neighbour of
    // a pixel at the surface (a field near _Threshold) is this empty, so the slopes below hold.
    // (An unfiltered read first, to leave sooner, costs more than it saves.)
    if (f < 0.002) discard;
    float fw = max(fwidth(f), 0.004);
    // The field rises inward: against its slope is the surface's outward side.
    vec2 slope = vec2(dFdx(f), dFdy(f));
    float cover = smoothstep(_Threshold - fw, _Threshold + fw, f);
    if (cover <= 0.0) discard;
    vec3 colour = s.rgb / max(f, 0.004);
    colour *= 1.0 - 0.15 * smoothstep(_Threshold, 0.9, f);
    float rim = 1.0 - smoothstep(_Threshold, _Threshold + _RimWidth, f);
    // Lit from the upper left like a rounded drop: lighter on the edges that face the light, darker
    // on those that face away, with a glint where the rim faces it squarely.
    float bevel = 1.0 - smoothstep(_Threshold, _Threshold + 2.5 * _RimWidth, f);
    vec2 outward = -slope / max(length(slope), 1e-5);
    // Where the field is flat (the saddle between two merging drops) there is no side to light.
    float facing = dot(outward, vec2(-0.6, 0.8)) * smoothstep(0.003, 0.012, length(slope));
    colour *= 1.0 - 0.3 * max(-facing, 0.0) * bevel;
    colour = mix(colour, _RimColor.rgb, rim * _RimColor.a);
    colour += vec3(_Shine) * (0.35 * max(facing, 0.0) * bevel + pow(max(facing, 0.0), 4.0) * rim);
    fragColor = vec4(clamp(colour, 0.0, 1.0), cover * mix(_Opacity, 1.0, rim));
    vec4 d = textureLod(_MetaballDepthRT, uv, 0.0);
    gl_FragDepth = d.a > 0.5 ? dot(d.rgb, vec3(1.0, 1.0 / 255.0, 1.0 / 65025.0)) : gl_FragCoord.z;
}
