// Positions are already in clip space; both textures share the coordinate.
attribute highp vec4 Vertex;
attribute lowp vec4 Color;
attribute mediump vec2 TexCoord0;
varying lowp vec4 vColor;
varying mediump vec2 vUV0;

void main(void)
{
	vColor = Color;
	vUV0 = TexCoord0;
	gl_Position = Vertex;
}
