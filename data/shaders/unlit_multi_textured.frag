// The two textures multiplied, tinted by the vertex colour.
uniform lowp sampler2D texture0;
uniform lowp sampler2D texture1;
varying lowp vec4 vColor;
varying mediump vec2 vUV0;
varying mediump vec2 vUV1;

void main(void)
{
	gl_FragColor = texture2D(texture0, vUV0) * texture2D(texture1, vUV1) * vColor;
}
