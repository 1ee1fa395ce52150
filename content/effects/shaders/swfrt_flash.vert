// Flash vertices, already transformed to movie space on the CPU, through the frame's projection.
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
	gl_Position = WorldViewProjectionMatrix * vec4(Vertex.xyz, 1.0);
}
