// Samples the 2D texture so that the GL makes it ready; the pass blends nothing in.
uniform lowp sampler2D flatTexture;
varying mediump vec3 vCoord;

void main(void)
{
	gl_FragColor = texture2D(flatTexture, vCoord.xy);
}
