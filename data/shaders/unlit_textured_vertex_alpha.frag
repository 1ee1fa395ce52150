// The texture's colour tinted by the vertex colour; coverage from the vertex alpha alone.
uniform lowp sampler2D texture0;
varying lowp vec4 vColor;
varying mediump vec2 vUV0;

void main(void)
{
	gl_FragColor = vec4(texture2D(texture0, vUV0).rgb * vColor.rgb, vColor.a);
}
