// The texture times the vertex colour, filtered by the material's colour.
uniform lowp sampler2D texture0;
uniform lowp vec4 DiffuseColor;
varying lowp vec4 vColor;
varying mediump vec2 vUV0;

void main(void)
{
	gl_FragColor = texture2D(texture0, vUV0) * vColor * DiffuseColor;
}
