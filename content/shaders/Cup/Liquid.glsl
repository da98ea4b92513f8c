// The cup's liquid body: dim at the bottom, the gradient colour rising to the base colour, a flat
// rim line on the surface, and rising bubbles whose strength is _TextureImpact (0 to 1).
@queue 2000
@pass Liquid
@tags Unlit
@zwrite on
@ztest lequal
@vertex
layout(location = 0) in vec3 _Position;
layout(location = 1) in vec2 _UV;
out vec2 vUV;
void main() {
    gl_Position = _MatrixVP * _ObjectToWorld * vec4(_Position, 1.0);
    vUV = _UV;
}
@fragment
precision highp float;  // the bubble hash needs the full float
uniform vec4 _BaseColor;
uniform vec4 _ColorGradient;
uniform vec4 _ColorDim;
uniform vec4 _FlatRimColor;
uniform float _TextureImpact;
in vec2 vUV;
out vec4 fragColor;

float Hash(vec2 p) {
    return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453);
}

// Bubbles in screen cells of 22 pixels, drifting upward, one per cell at a random place and size.
float Bubbles(vec2 frag) {
    vec2 p = frag / 22.0 + vec2(0.0, -_Time.y * 1.3);
    vec2 cell = floor(p);
    vec2 f = fract(p) - 0.5;
    float h = Hash(cell);
    if (h < 0.55) return 0.0;
    vec2 centre = vec2(Hash(cell + 7.0), Hash(cell + 13.0)) * 0.5 - 0.25;
    float radius = 0.12 + 0.14 * Hash(cell + 29.0);
    float d = length(f - centre);
    float edge = fwidth(d);
    return 1.0 - smoothstep(radius - edge, radius, d);
}

void main() {
    float y = clamp(vUV.y, 0.0, 1.0);
    vec4 c = mix(_ColorDim, _ColorGradient, smoothstep(0.0, 0.55, y));
    c = mix(c, _BaseColor, smoothstep(0.45, 1.0, y));
    c.rgb += vec3(0.18) * Bubbles(gl_FragCoord.xy) * clamp(_TextureImpact, 0.0, 1.0);
    // A rim about four pixels high, whatever the liquid's height.
    float rim = 4.0 * fwidth(vUV.y);
    if (vUV.y > 1.0 - rim) c = _FlatRimColor;
    fragColor = vec4(clamp(c.rgb, 0.0, 1.0), 1.0);
}
