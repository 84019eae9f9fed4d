// pixelLighting_vert.glsl — sprite vertices for the lit backdrops.
// Quads arrive already in world points (the engine transforms them on the CPU), so the world
// position is handed on as it is and the lights, also in world points, are compared with it.
// The lights are shaped in the game's 1536-wide design units so that they look the same on
// every window: u_mvpMatrix maps x from [0, W] points to [-1, 1], so its [0][0] entry is 2 / W,
// and design units per point = 1536 / W = 1536 * m[0][0] / 2.
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;

uniform mat4 u_mvpMatrix;

varying vec4 v_color;
varying vec2 v_texCoord;
varying vec2 v_worldPos;
varying float v_designPerPoint;

void main() {
    gl_Position = u_mvpMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
    v_worldPos = a_position.xy;
    v_designPerPoint = 768.0 * u_mvpMatrix[0][0];
}
