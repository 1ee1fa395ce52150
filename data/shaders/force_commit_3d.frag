#ifdef GL_OES_texture_3D
#extension GL_OES_texture_3D : enable
#endif
// Samples the 3D texture so that the GL makes it ready; the pass blends nothing in. Where the
// GL has no 3D textures none can be made, and the same name samples a 2D one.
#ifdef GL_OES_texture_3D
uniform lowp sampler3D volumeTexture;
#else
uniform lowp sampler2D volumeTexture;
#endif
varying mediump vec3 vCoord;

void main(void)
{
#ifdef GL_OES_texture_3D
	gl_FragColor = texture3D(volumeTexture, vCoord);
#else
	gl_FragColor = texture2D(volumeTexture, vCoord.xy);
#endif
}
