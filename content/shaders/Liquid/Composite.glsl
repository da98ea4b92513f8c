// The liquid's look, in passes over the cells of the screen the liquid can reach (their vertices
// in the camera's pixels), reading targets drawn into their lower left at a share of the screen's
// resolution: the fields at _MetaballRTScale, the depth at _MetaballDepthRTScale.
//
// Resolve, at the fields' resolution, into _MetaballRT2: the summed fields in _MetaballRT (Oklab
// colour x field, field) become the colour that met there, given back the chroma its blend lost (two
// hues that meet cancel out toward grey: how colourful the colours were is in _MetaballDepthRT's
// alpha), lit from the upper left like a rounded drop; alpha keeps the field.
//
// Composite, at the screen's resolution, onto the camera's image: where the field, filtered up from
// _MetaballRT2, passes _Threshold the liquid is, its edge worked out from the field's slope to a
// pixel's width, a light rim just inside it, a little transparent in the body. It writes the
// liquid's depth from _MetaballDepthRT, so that what is drawn later behind it (the glass's back)
// stays behind, and draws nothing where no liquid was left in front of the scene.
//
// Interior, over the cells wholly inside settled liquid (which the composite leaves): the colour
// worked out for them at their corners, shaded between, at the liquid's depth: no texture read per
// pixel, which is most of what a pixel of the composite costs on a software rasteriser.
@pass Composite
@blend SrcAlpha OneMinusSrcAlpha
@zwrite on
@ztest lequal
@vertex
layout(location = 0) in vec3 _Position;  // camera pixels
uniform sampler2D _MetaballRT2;
uniform float _MetaballRTScale;
uniform float _MetaballDepthRTScale;
out vec2 vUV;          // in the fields' part of the targets
flat out vec2 vUVMax;  // its last texels' centres: filtered reads stay inside it
out vec2 vDepthTexel;
void main() {
    vec2 size = vec2(textureSize(_MetaballRT2, 0));
    vUV = _Position.xy * _MetaballRTScale / size;
    vUVMax = (ceil(size * _MetaballRTScale) - 0.5) / size;
    vDepthTexel = _Position.xy * _MetaballDepthRTScale;
    gl_Position = vec4(_Position.xy / _ScreenParams.xy * 2.0 - 1.0, 0.0, 1.0);
}
@fragment
precision highp float;
uniform sampler2D _MetaballRT2;
uniform sampler2D _MetaballDepthRT;
uniform float _Threshold;  // field value of the surface
uniform float _RimWidth;   // field range of the rim inside the surface
uniform float _Opacity;    // of the body; the rim is opaque
uniform vec4 _RimColor;    // rgb: the rim's tint, a: how much of it
in vec2 vUV;
flat in vec2 vUVMax;
in vec2 vDepthTexel;
out vec4 fragColor;
void main() {
    vec2 uv = min(vUV, vUVMax);
    vec4 s = texture(_MetaballRT2, uv);
    float f = s.a;
    // The surface is where the field crosses the threshold: its distance in pixels is how far the
    // field is from it over how fast the field changes per pixel.
    float slope = length(vec2(dFdx(f), dFdy(f)));
    float cover = clamp(0.5 + (f - _Threshold) / max(slope, 1e-5), 0.0, 1.0);
    if (cover <= 0.0) discard;
    vec4 d = texelFetch(_MetaballDepthRT, ivec2(vDepthTexel), 0);
    if (d.r + d.g + d.b <= 0.0) discard;  // no liquid in front of the scene here
    float rim = clamp((_Threshold + _RimWidth - f) / _RimWidth, 0.0, 1.0);
    vec3 colour = mix(s.rgb, _RimColor.rgb, rim * _RimColor.a);
    fragColor = vec4(colour, cover * mix(_Opacity, 1.0, rim));
    gl_FragDepth = dot(d.rgb, vec3(1.0, 1.0 / 255.0, 1.0 / 65025.0));
}
@pass Resolve
@blend off
@zwrite off
@ztest always
@vertex
layout(location = 0) in vec3 _Position;  // camera pixels
void main() {
    gl_Position = vec4(_Position.xy / _ScreenParams.xy * 2.0 - 1.0, 0.0, 1.0);
}
@fragment
precision highp float;
uniform sampler2D _MetaballRT;
uniform sampler2D _MetaballDepthRT;
uniform float _Threshold;
uniform float _RimWidth;
uniform float _Shine;      // strength of the light's glint on the edges facing it
uniform float _MaxChroma;  // at most this many times the blend's own chroma is given back
uniform float _MetaballRTScale;
uniform float _MetaballDepthRTScale;
out vec4 fragColor;

vec3 ToSrgb(vec3 lab) {
    vec3 lms = vec3(lab.x + 0.3963377774 * lab.y + 0.2158037573 * lab.z,
                    lab.x - 0.1055613458 * lab.y - 0.0638541728 * lab.z,
                    lab.x - 0.0894841775 * lab.y - 1.2914855480 * lab.z);
    lms = lms * lms * lms;
    vec3 rgb = clamp(vec3(4.0767416621 * lms.x - 3.3077115913 * lms.y + 0.2309699292 * lms.z,
                          -1.2684380046 * lms.x + 2.6097574011 * lms.y - 0.3413193965 * lms.z,
                          -0.0041960863 * lms.x - 0.7034186147 * lms.y + 1.7076147010 * lms.z),
                     0.0, 1.0);
    return mix(12.92 * rgb, 1.055 * pow(rgb, vec3(1.0 / 2.4)) - 0.055, step(0.0031308, rgb));
}

void main() {
    ivec2 t = ivec2(gl_FragCoord.xy);
    vec4 sum = texelFetch(_MetaballRT, t, 0);
    float f = sum.a;
    vec3 lab = sum.rgb / max(f, 0.5 / 255.0) - vec3(0.0, 0.5, 0.5);
    // The chroma's share is drawn at the depth's coarser resolution: it is divided by the field
    // where that texel's middle is, and given back only well inside.
    vec2 coarse = floor((vec2(t) + 0.5) * (_MetaballDepthRTScale / _MetaballRTScale)) + 0.5;
    float share = texelFetch(_MetaballDepthRT, ivec2(coarse), 0).a;
    float there = textureLod(_MetaballRT, coarse * (_MetaballRTScale / _MetaballDepthRTScale) /
                                              vec2(textureSize(_MetaballRT, 0)), 0.0).a;
    float chroma = share / max(there, 0.5 / 255.0);
    float inside = smoothstep(_Threshold + _RimWidth, 2.0 * _Threshold + _RimWidth, min(f, there));
    lab.yz *= mix(1.0, clamp(chroma / max(length(lab.yz), 1e-4), 1.0, _MaxChroma), inside);
    // Lit from the upper left: lighter on the edges that face the light, darker on those that face
    // away; where the field is flat (inside, or the saddle between two merging drops) there is no
    // side to light.
    vec2 slope = vec2(dFdx(f), dFdy(f));
    float bevel = 1.0 - smoothstep(_Threshold, _Threshold + 2.5 * _RimWidth, f);
    float facing = dot(-slope, vec2(-0.6, 0.8)) / max(length(slope), 1e-5) * smoothstep(0.01, 0.04, length(slope));
    lab.x += bevel * (_Shine * 0.16 * max(facing, 0.0) - 0.1 * max(-facing, 0.0));
    fragColor = vec4(ToSrgb(lab), f);
}
@pass Interior
@blend SrcAlpha OneMinusSrcAlpha
@zwrite on
@ztest lequal
@vertex
layout(location = 0) in vec3 _Position;     // camera pixels
layout(location = 2) in vec4 _VertexColor;  // sRGB and opacity
layout(location = 3) in vec4 _Extra;        // x: the liquid's depth there, 0..1
out vec4 vColour;
void main() {
    gl_Position = vec4(_Position.xy / _ScreenParams.xy * 2.0 - 1.0, _Extra.x * 2.0 - 1.0, 1.0);
    vColour = _VertexColor;
}
@fragment
precision mediump float;
in vec4 vColour;
out vec4 fragColor;
void main() {
    fragColor = vColour;
}
