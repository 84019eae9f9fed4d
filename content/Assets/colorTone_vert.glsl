// colorTone_vert.glsl — sprite vertices for pictures tinted by the searchlight's hit.
// Quads arrive in world points; the node's colour (rgb = colour / 255, a = opacity / 255)
// comes in a_color and is handed to the fragment shader unchanged.
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

uniform mat4 u_mvpMatrix;

varying vec4 v_color;
varying vec2 v_texCoord;

void main() {
    gl_Position = u_mvpMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
