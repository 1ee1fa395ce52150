// The model-space position is the direction looked up in the cube map.
attribute highp vec4 Vertex;
attribute lowp vec4 Color;
uniform highp mat4 WorldViewProjectionMatrix;
varying lowp vec4 vColor;
varying mediump vec3 vDirection;

void main(void)
{
	vColor = Color;
	vDirection = Vertex.xyz;
	gl_Position = WorldViewProjectionMatrix * Vertex;
}
