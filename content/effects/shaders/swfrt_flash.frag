// The texture plus the material colour, times the vertex colour. An alpha texture samples
// black, so it is drawn with the colour (1, 1, 1, 0) to keep only its coverage.
uniform lowp sampler2D Texture;
uniform lowp vec4 DiffuseColor;
varying lowp vec4 vColor;
varying mediump vec2 vUV0;

void main(void)
{
	gl_FragColor = clamp(texture2D(Texture, vUV0) + DiffuseColor, 0.0, 1.0) * vColor;
}
