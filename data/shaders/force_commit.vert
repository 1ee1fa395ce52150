// One point where the commit streams put it; its texture coordinate is the position too.
attribute highp vec4 Vertex;
attribute mediump vec3 TexCoord0;
varying mediump vec3 vCoord;

void main(void)
{
	vCoord = TexCoord0;
	gl_Position = vec4(Vertex.xyz, 1.0);
	gl_PointSize = 1.0;
}
