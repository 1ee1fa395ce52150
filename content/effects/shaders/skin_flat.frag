// One flat colour for skinned silhouettes.
precision mediump float;

void main(void)
{
	gl_FragColor = vec4(1.0, 0.8, 0.2, 1.0);
}
