#!/usr/bin/env bash
# make-corpus.sh: writes the hpgl dialect's corpus into this folder: one
# small drawing from each generator of today (Inkscape, gnuplot's hpgl and
# pcl5 terminals, GNU plotutils' graph for HP-GL 1, 1.5 and 2, pic2plot,
# plot, ode, spline, tek2plot, pstoedit's hpgl, hpgl2, penplotter and
# plot-hpgl drivers), and expected-bounds.txt: for each drawing the width
# and height in mm of the same drawing as the generator renders it itself
# (its PostScript, measured by Ghostscript's bbox device).
#
# Needs Debian's inkscape (with python3-lxml, python3-numpy, python3-cssselect,
# python3-tinycss2 for its extensions, run by the system's python3),
# gnuplot-nox, plotutils, pstoedit and ghostscript.
# Each drawing keeps its labels inside its line work, so that the bounds
# come from lines, which every renderer draws alike; fonts differ.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export HOME="$work" PAGESIZE=a4
bounds="$here/expected-bounds.txt"
: > "$bounds.new"

# width and height in mm of what a PostScript file draws
ps_size() {
  gs -q -dNOPAUSE -dBATCH -sDEVICE=bbox "$1" 2>&1 |
    awk '/HiResBoundingBox/ { printf "%.1f %.1f\n", ($4 - $2) * 25.4 / 72, ($5 - $3) * 25.4 / 72; exit }'
}
expect() {  # name, PostScript of the generator's own rendering
  echo "$1 $(ps_size "$2")" >> "$bounds.new"
}

# --- gnuplot: margins fixed on the screen, so every terminal places the
# border alike; tic labels off, a label inside.
cat > plot.gp <<'GP'
set lmargin at screen 0.1; set rmargin at screen 0.9
set bmargin at screen 0.15; set tmargin at screen 0.85
set format x ""; set format y ""; unset key
set label "sin(x) and cos(x)" at graph 0.05, 0.9
set xrange [-10:10]; set yrange [-1.2:1.2]
plot sin(x) with lines, cos(x) with lines dt 2
GP
# filled boxes and curves: polygons and fills (RR, PM, FP, FT)
cat > fill.gp <<'GP'
set lmargin at screen 0.1; set rmargin at screen 0.9
set bmargin at screen 0.15; set tmargin at screen 0.85
set format x ""; set format y ""; unset key
set style fill solid
set label "filled" at graph 0.05, 0.9
plot [0:5] [0:25] x**2 with boxes, x with filledcurves y1=0
GP
for terminal in hpgl pcl5; do
  gnuplot -e "set terminal $terminal; set output 'gnuplot-$terminal.hpgl'; load 'plot.gp'"
  # The terminal's canvas in plotter units (40 to a mm), as gnuplot tells
  # it, is the size of its PostScript rendering.
  read -r xsize ysize < <(gnuplot -e "set terminal $terminal; set output '/dev/null'; plot x; \
    print GPVAL_TERM_XSIZE / 400.0, GPVAL_TERM_YSIZE / 400.0" 2>&1)
  gnuplot -e "set terminal postscript eps size ${xsize}cm,${ysize}cm; set output 'gnuplot-$terminal.ps'; load 'plot.gp'"
  expect "gnuplot-$terminal" "gnuplot-$terminal.ps"
  if [ "$terminal" = pcl5 ]; then
    gnuplot -e "set terminal pcl5; set output 'gnuplot-pcl5-fill.hpgl'; load 'fill.gp'"
    gnuplot -e "set terminal postscript eps size ${xsize}cm,${ysize}cm; set output 'fill.ps'; load 'fill.gp'"
    expect gnuplot-pcl5-fill fill.ps
  fi
done

# --- plotutils: graph at the three HP-GL versions, and the other tools
# through graph's metafile.
printf '0 0\n1 1\n2 0.5\n3 2\n4 1.5\n5 3\n' > data.txt
# HersheySerif, the stroked font libplot draws HP-GL text with, also in
# its PostScript (which would use Helvetica otherwise).
font=(-F HersheySerif)
graph_args=(-C -g 1 "${font[@]}" -L "graph" data.txt)
for version in 1 1.5 2; do
  HPGL_VERSION=$version graph -T hpgl "${graph_args[@]}" > "plotutils-graph-$version.hpgl"
  expect "plotutils-graph-$version" <(graph -T ps "${graph_args[@]}")
done
# turned a quarter: by libplot itself, and by the plotter (RO90)
graph -T hpgl --rotation 90 "${graph_args[@]}" > plotutils-graph-rotated.hpgl
HPGL_ROTATE=90 graph -T hpgl "${graph_args[@]}" > plotutils-graph-ro90.hpgl
graph -T ps --rotation 90 "${graph_args[@]}" > rotated.ps
expect plotutils-graph-rotated rotated.ps
expect plotutils-graph-ro90 rotated.ps
cat > box.pic <<'PIC'
.PS
box "XY 4140" wid 2 ht 1
arrow right 1
circle "pen" rad 0.5
line down 1 then left 3
.PE
PIC
pic2plot -T hpgl "${font[@]}" box.pic > plotutils-pic2plot.hpgl
expect plotutils-pic2plot <(pic2plot -T ps "${font[@]}" box.pic)
graph -T meta "${graph_args[@]}" > graph.meta
plot -T hpgl graph.meta > plotutils-plot.hpgl
expect plotutils-plot <(plot -T ps graph.meta)
printf 'y'"'"' = -x\nx'"'"' = y\nx = 1\ny = 0\nprint t, x\nstep 0, 10\n' > spring.ode
ode < spring.ode > spring.txt
graph -T hpgl -g 1 "${font[@]}" spring.txt > plotutils-ode.hpgl
expect plotutils-ode <(graph -T ps -g 1 "${font[@]}" spring.txt)
spline data.txt > spline.txt
graph -T hpgl -g 1 "${font[@]}" spline.txt > plotutils-spline.hpgl
expect plotutils-spline <(graph -T ps -g 1 "${font[@]}" spline.txt)
graph -T tek -g 1 "${font[@]}" data.txt > data.tek
tek2plot -T hpgl "${font[@]}" data.tek > plotutils-tek2plot.hpgl
expect plotutils-tek2plot <(tek2plot -T ps "${font[@]}" data.tek)

# --- pstoedit: one PostScript page through each HP-GL driver.
cat > page.ps <<'PS'
%!PS
0.5 setlinewidth
72 72 moveto 360 0 rlineto 0 216 rlineto -360 0 rlineto closepath stroke
144 144 36 0 360 arc stroke
288 108 moveto 72 0 rlineto 0 72 rlineto -72 0 rlineto closepath fill
/Helvetica findfont 18 scalefont setfont
90 250 moveto (pstoedit) show
showpage
PS
pstoedit -q -f hpgl page.ps pstoedit-hpgl.hpgl
pstoedit -q -f "hpgl:-hpgl2" page.ps pstoedit-hpgl2.hpgl
pstoedit -q -f "hpgl:-penplotter" page.ps pstoedit-penplotter.hpgl
pstoedit -q -f plot-hpgl page.ps pstoedit-plot-hpgl.hpgl
for driver in hpgl hpgl2 penplotter; do expect "pstoedit-$driver" page.ps; done
# libplot fits the page to its own viewport (19.8 cm square on A4): the
# same drawing as a libplot metafile through libplot's PostScript shows it.
pstoedit -q -f gmfa page.ps page.meta
expect pstoedit-plot-hpgl <(plot -T ps page.meta)

# --- Inkscape: a drawing in mm, exported by its HP-GL output.
cat > drawing.svg <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" width="160mm" height="100mm" viewBox="0 0 160 100">
  <g fill="none" stroke="#000" stroke-width="0.1">
    <rect x="10" y="10" width="140" height="80"/>
    <circle cx="50" cy="50" r="25"/>
    <path d="M 90 80 C 100 20, 130 20, 140 80"/>
    <path d="M 20 20 L 40 30 L 20 40 Z"/>
  </g>
</svg>
SVG
PATH=/usr/bin:/bin inkscape drawing.svg --export-type=hpgl --export-filename=inkscape.hpgl > /dev/null 2>&1
PATH=/usr/bin:/bin inkscape drawing.svg --export-type=ps --export-filename=inkscape.ps > /dev/null 2>&1
expect inkscape inkscape.ps

cp ./*.hpgl "$here/"
mv "$bounds.new" "$bounds"
