// Vertex colour through the full transform.
attribute highp vec4 Vertex;
attribute lowp vec4 Color;
uniform highp mat4 WorldViewProjectionMatrix;
varying lowp vec4 vColor;

void main(void)
{
	vColor = Color;
	gl_Position = WorldViewProjectionMatrix * Vertex;
}
