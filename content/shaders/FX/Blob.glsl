// A reaction's foam puffs, droplets and bubbles: a round blob lit from the upper left, with a
// glint; _Ring > 0 hollows it into a bubble, clear inside and bright at its rim. The colour is the
// vertex colour (the sprite's, or the particle's).
@queue 3000
@pass Blob
@tags Unlit
@blend SrcAlpha OneMinusSrcAlpha
@zwrite off
@ztest lequal
@keywords CIRCLE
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
precision mediump float;
uniform float _Ring;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec2 p = vUV * 2.0 - 1.0;
    float d = length(p);
    float fw = max(fwidth(d), 1e-4);
    float a = 1.0 - smoothstep(1.0 - fw, 1.0, d);
    if (a <= 0.002) discard;
    // Round: darker toward the lower right, a soft light toward the upper left.
    float shade = mix(1.08, 0.8, smoothstep(-0.9, 0.9, dot(p, vec2(0.6, -0.8))));
    vec3 c = vColor.rgb * shade;
    float glint = 1.0 - smoothstep(0.1, 0.3, length(p - vec2(-0.38, 0.42)));
    c = mix(c, vec3(1.0), glint * 0.65);
    float body = mix(1.0, 0.18 + 0.82 * smoothstep(0.55, 0.98, d), _Ring);
    fragColor = vec4(clamp(c, 0.0, 1.0), vColor.a * a * max(body, glint * 0.8));
}
