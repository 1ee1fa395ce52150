// One texture coordinate and the vertex colour through the full transform.
attribute highp vec4 Vertex;
attribute lowp vec4 Color;
attribute mediump vec2 TexCoord0;
uniform highp mat4 WorldViewProjectionMatrix;
varying lowp vec4 vColor;
varying mediump vec2 vUV0;

void main(void)
{
	vColor = Color;
	vUV0 = TexCoord0;
	gl_Position = WorldViewProjectionMatrix * Vertex;
}
