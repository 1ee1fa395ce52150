// Samples the cube texture so that the GL makes it ready; the pass blends nothing in.
uniform lowp samplerCube cubeTexture;
varying mediump vec3 vCoord;

void main(void)
{
	gl_FragColor = textureCube(cubeTexture, vCoord);
}
