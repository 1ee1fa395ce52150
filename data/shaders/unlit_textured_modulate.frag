// The texture, alpha included, times the vertex colour.
uniform lowp sampler2D texture0;
varying lowp vec4 vColor;
varying mediump vec2 vUV0;

void main(void)
{
	gl_FragColor = texture2D(texture0, vUV0) * vColor;
}
