// Two texture coordinates and the vertex colour through the full transform.
attribute highp vec4 Vertex;
attribute lowp vec4 Color;
attribute mediump vec2 TexCoord0;
attribute mediump vec2 TexCoord1;
uniform highp mat4 WorldViewProjectionMatrix;
varying lowp vec4 vColor;
varying mediump vec2 vUV0;
varying mediump vec2 vUV1;

void main(void)
{
	vColor = Color;
	vUV0 = TexCoord0;
	vUV1 = TexCoord1;
	gl_Position = WorldViewProjectionMatrix * Vertex;
}
