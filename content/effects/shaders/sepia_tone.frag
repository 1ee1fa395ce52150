// The scene's luminance in warm brown tones; opaque.
uniform lowp sampler2D texture0;
varying lowp vec4 vColor;
varying mediump vec2 vUV0;

void main(void)
{
	lowp vec3 scene = texture2D(texture0, vUV0).rgb * vColor.rgb;
	lowp float luminance = dot(scene, vec3(0.299, 0.587, 0.114));
	gl_FragColor = vec4(min(vec3(luminance) * vec3(1.07, 0.74, 0.43), vec3(1.0)), 1.0);
}
