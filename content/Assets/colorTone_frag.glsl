// colorTone_frag.glsl — adds the node's colour to the picture instead of multiplying by it,
// so colour (0, 0, 0) draws the picture unchanged and a brighter colour makes it glow, the
// way an aircraft lights up in the searchlight's circle. Opacity still scales alpha.
precision mediump float;

uniform sampler2D u_texture;

varying vec4 v_color;
varying vec2 v_texCoord;

void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(min(texel.rgb + v_color.rgb, vec3(1.0)), texel.a * v_color.a);
}
