uniform lowp samplerCube texture0;
varying lowp vec4 vColor;
varying mediump vec3 vDirection;

void main(void)
{
	gl_FragColor = textureCube(texture0, vDirection) * vColor;
}
