# Pictures the PNG benchmarks show on the root window, made with ImageMagick:
#   make_photo SIZE FILE, make_desktop SIZE FILE

# A photo-like picture: a fractal plasma with fine grain.
make_photo() {
  convert -size "$1" -seed 7 plasma:fractal -attenuate 0.3 +noise Gaussian "$2"
}

# A desktop-like picture: flat background, windows with title bars and lines of text.
make_desktop() {
  local w=${1%x*} h=${1#*x} draw=() y wx wy ww wh
  for ((wy = 40; wy + 300 < h; wy += 420)); do
    for ((wx = 30; wx + 500 < w; wx += 640)); do
      ww=600 wh=380
      draw+=(-fill '#f4f4f4' -draw "rectangle $wx,$wy $((wx + ww)),$((wy + wh))")
      draw+=(-fill '#3a5f8f' -draw "rectangle $wx,$wy $((wx + ww)),$((wy + 26))")
      draw+=(-fill '#ffffff' -draw "text $((wx + 10)),$((wy + 18)) 'Document $wx-$wy - Editor'")
      draw+=(-fill '#202020')
      for ((y = wy + 50; y < wy + wh - 10; y += 18)); do
        draw+=(-draw "text $((wx + 12)),$y 'The quick brown fox $y jumps over the lazy dog; 0123456789 ($wx)'")
      done
    done
  done
  convert -size "$1" xc:'#2d4a6b' -pointsize 13 "${draw[@]}" "$2"
}
