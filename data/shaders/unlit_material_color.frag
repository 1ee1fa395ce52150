// The vertex colour tinted by the material's colour.
uniform lowp vec4 DiffuseColor;
varying lowp vec4 vColor;

void main(void)
{
	gl_FragColor = vColor * DiffuseColor;
}
