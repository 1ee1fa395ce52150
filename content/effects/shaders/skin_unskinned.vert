// Vertices already skinned (on the CPU, into world space) through the full transform.
attribute highp vec4 Vertex;
uniform highp mat4 WorldViewProjectionMatrix;

void main(void)
{
	gl_Position = WorldViewProjectionMatrix * vec4(Vertex.xyz, 1.0);
}
