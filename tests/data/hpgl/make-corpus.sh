#!/usr/bin/env bash
# make-corpus.sh: writes the hpgl dialect's corpus into this folder: one
# small drawing from each generator of today (Inkscape, gnuplot's hpgl and
# pcl5 terminals, GNU plotutils' graph for HP-GL 1, 1.5 and 2, with its
# line modes, pic2plot, plotfont, plot, ode, spline, tek2plot, pstoedit's
# hpgl, hpgl2, penplotter and plot-hpgl drivers, fig2dev's IBM-GL of xfig's
# sample drawings, Dia's plt export and KiCad's HPGL plot), and for each
# drawing what the generator's own rendering of it (its PostScript or EPS)
# shows, as Ghostscript renders it:
#
# - expected-bounds.txt: the drawing's width and height in mm (the bbox
#   device);
# - ink/NAME.pbm: its ink at 0.5 mm a pixel, cropped to the ink, a PBM
#   (P4); tests/hpgl_corpus_test.cpp compares the dialect's strokes with it.
#
# Needs Debian's inkscape (with python3-lxml, python3-numpy, python3-cssselect,
# python3-tinycss2 for its extensions, run by the system's python3),
# gnuplot-nox, plotutils, pstoedit, ghostscript, fig2dev and xfig-libs (the
# sample drawings), dia (its command line export runs without a display) and
# kicad (pcbnew's Python module, run by the system's python3). CI does not
# run this script: the files it writes are committed.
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
rm -rf "$here/ink.new"
mkdir -p "$here/ink.new"

# width and height in mm of what a PostScript file draws
ps_size() {
  gs -q -dNOPAUSE -dBATCH -sDEVICE=bbox "$1" 2>&1 |
    awk '/HiResBoundingBox/ { printf "%.1f %.1f\n", ($4 - $2) * 25.4 / 72, ($5 - $3) * 25.4 / 72; exit }'
}
# the ink of a PostScript file at 0.5 mm a pixel (50.8 dpi; `scale`, when
# given, enlarges it), cropped to the inked pixels, as a PBM: rendered in
# grey and every pixel not white taken as ink, so that a light colour
# (yellow, cyan) is not dithered away
ps_ink() {  # PostScript, output PBM [, scale]
  local resolution
  resolution=$(awk -v s="${3:-1}" 'BEGIN { printf "%.4f", 50.8 * s }')
  gs -q -dNOPAUSE -dBATCH -dSAFER -dEPSCrop -dDEVICEWIDTHPOINTS=2400 -dDEVICEHEIGHTPOINTS=2400 \
    -sDEVICE=pgmraw -r"$resolution" -sOutputFile="$work/page.pgm" "$1"
  python3 - "$work/page.pgm" "$2" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
fields, at = [], 0
while len(fields) < 4:  # P5, width, height, the largest value, with comments between
    while data[at:at + 1].isspace(): at += 1
    if data[at:at + 1] == b'#':
        at = data.index(b'\n', at)
        continue
    end = at
    while not data[end:end + 1].isspace(): end += 1
    fields.append(data[at:end]); at = end
width, height, white = int(fields[1]), int(fields[2]), int(fields[3])
at += 1
rows = [data[at + r * width: at + (r + 1) * width] for r in range(height)]
ink = lambda r, c: rows[r][c] < white
inked_rows = [r for r in range(height) if min(rows[r]) < white]
top, bottom = inked_rows[0], inked_rows[-1]
columns = [c for c in range(width) if any(ink(r, c) for r in inked_rows)]
left, right = columns[0], columns[-1]
out_width = right - left + 1
out = bytearray(b'P4\n%d %d\n' % (out_width, bottom - top + 1))
for r in range(top, bottom + 1):
    bits = bytearray((out_width + 7) // 8)
    for c in range(left, right + 1):
        if ink(r, c): bits[(c - left) >> 3] |= 0x80 >> ((c - left) & 7)
    out += bits
open(sys.argv[2], 'wb').write(out)
PY
}
expect() {  # name, PostScript of the generator's own rendering [, scale of the drawing to it]
  local rendering="$work/$1.rendering.ps"
  cat "$2" > "$rendering"
  read -r width height < <(ps_size "$rendering")
  awk -v n="$1" -v w="$width" -v h="$height" -v s="${3:-1}" \
    'BEGIN { printf "%s %.1f %.1f\n", n, w * s, h * s }' >> "$bounds.new"
  ps_ink "$rendering" "$here/ink.new/$1.pbm" "${3:-1}"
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

# --- plotutils once more: several data sets in graph's line modes (solid,
# dotted, dot-dashed, short and long dashes) with symbols, each an open
# path (PU;PM2;EP at HP-GL 1.5 and 2); plotfont's table of a Hershey font;
# pic2plot's arcs, splines and ellipses.
for mode in 1 2 3 4 5; do
  awk -v m="$mode" 'BEGIN { for (x = 0; x <= 10; x++) print x, m + sin(x / 2) }' > "mode$mode.txt"
done
modes=(-C "${font[@]}" -L "line modes")
for mode in 1 2 3 4 5; do modes+=(-m "$mode" -S "$mode" "mode$mode.txt"); done
for version in 1.5 2; do
  HPGL_VERSION=$version graph -T hpgl "${modes[@]}" > "plotutils-graph-modes-$version.hpgl"
  expect "plotutils-graph-modes-$version" <(graph -T ps "${modes[@]}")
done
plotfont -T hpgl HersheySerif > plotutils-plotfont.hpgl
expect plotutils-plotfont <(plotfont -T ps HersheySerif)
cat > shapes.pic <<'PIC'
.PS
arc "arc" rad 0.5
spline right 1 then up 1 then right 1
ellipse "e" wid 1 ht 0.5
line dashed right 1
line dotted down 1
arrow left 2
circle rad 0.3
.PE
PIC
pic2plot -T hpgl "${font[@]}" shapes.pic > plotutils-pic2plot-shapes.hpgl
expect plotutils-pic2plot-shapes <(pic2plot -T ps "${font[@]}" shapes.pic)

# --- fig2dev: xfig's own sample drawings (Debian's xfig-libs) as IBM-GL,
# the HP-GL fig2dev writes: a y-flipped IP, open lines as PM0 ... PU;PM2;EP,
# arcs and ellipses, fills and dashed lines; its EPS of the same drawing.
# A figure saved as Portrait is plotted turned (RO90): its frame's X runs up
# the plotter's Y, so the EPS is turned a quarter counter-clockwise to match.
examples=/usr/share/xfig/Libraries/Examples
for drawing in cassette nikke musicnotes window; do
  fig2dev -L ibmgl "$examples/$drawing.fig" "fig2dev-$drawing.hpgl"
  fig2dev -L eps "$examples/$drawing.fig" "fig2dev-$drawing.eps"
  if grep -q '^RO90;' "fig2dev-$drawing.hpgl"; then
    { printf '%%!PS\n<< /PageSize [3000 3000] >> setpagedevice 1500 1500 translate 90 rotate\n'
      cat "fig2dev-$drawing.eps"; } > "fig2dev-$drawing.turned.ps"
    expect "fig2dev-$drawing" "fig2dev-$drawing.turned.ps"
  else
    expect "fig2dev-$drawing" "fig2dev-$drawing.eps"
  fi
done

# --- Dia: a diagram exported by its plt filter, without a display. Dia
# writes y negated, so the diagram lies above its origin (negative y) to
# come out on the travel. (Its arcs are left out: the filter writes AA's
# sweep as 360 - start + end degrees, more than a whole turn, which a
# plotter draws as a circle.) Its plt is not at true size: the filter scales the
# drawing by a power of ten so that its larger side spans 3276.7 to 32767
# plotter units (0.025 mm), centimetres times 1000 here; its EPS is at true
# size, so the expected figures are the EPS's times that scale.
cat > diagram.dia <<'DIA'
<?xml version="1.0" encoding="UTF-8"?>
<dia:diagram xmlns:dia="http://www.lysator.liu.se/~alla/dia/">
  <dia:layer name="Background" visible="true" active="true">
    <dia:object type="Standard - Box" version="0" id="O0">
      <dia:attribute name="elem_corner"><dia:point val="1,-11"/></dia:attribute>
      <dia:attribute name="elem_width"><dia:real val="6"/></dia:attribute>
      <dia:attribute name="elem_height"><dia:real val="3"/></dia:attribute>
      <dia:attribute name="border_width"><dia:real val="0.01"/></dia:attribute>
    </dia:object>
    <dia:object type="Standard - Ellipse" version="0" id="O1">
      <dia:attribute name="elem_corner"><dia:point val="8,-11"/></dia:attribute>
      <dia:attribute name="elem_width"><dia:real val="3"/></dia:attribute>
      <dia:attribute name="elem_height"><dia:real val="3"/></dia:attribute>
      <dia:attribute name="border_width"><dia:real val="0.01"/></dia:attribute>
    </dia:object>
    <dia:object type="Standard - Line" version="0" id="O2">
      <dia:attribute name="conn_endpoints"><dia:point val="1,-6"/><dia:point val="11,-4"/></dia:attribute>
      <dia:attribute name="line_width"><dia:real val="0.01"/></dia:attribute>
    </dia:object>
    <dia:object type="Standard - PolyLine" version="0" id="O3">
      <dia:attribute name="poly_points">
        <dia:point val="1,-1"/><dia:point val="3,-3"/><dia:point val="5,-1"/><dia:point val="7,-3"/><dia:point val="9,-1"/>
      </dia:attribute>
      <dia:attribute name="line_width"><dia:real val="0.01"/></dia:attribute>
    </dia:object>
  </dia:layer>
</dia:diagram>
DIA
dia -n -t plt -e dia.hpgl diagram.dia > /dev/null 2>&1
dia -n -t eps -e dia.eps diagram.dia > /dev/null 2>&1
expect dia dia.eps 2.5  # 1000 plotter units a centimetre: 25 mm for 10

# --- KiCad: a small board's silkscreen (outline, circle, arc, text)
# plotted to HPGL by pcbnew's plot controller, and to PostScript by the
# same controller.
cat > board.py <<'PY'
import pcbnew
board = pcbnew.BOARD()
def at(x, y): return pcbnew.wxPoint(pcbnew.FromMM(x), pcbnew.FromMM(y))
def shape(kind, start, end, width=0.2):
    s = pcbnew.PCB_SHAPE(board)
    s.SetShape(kind)
    s.SetStart(at(*start))
    s.SetEnd(at(*end))
    s.SetLayer(pcbnew.F_SilkS)
    s.SetWidth(pcbnew.FromMM(width))
    board.Add(s)
    return s
for a, b in (((100, 100), (150, 100)), ((150, 100), (150, 130)), ((150, 130), (100, 130)), ((100, 130), (100, 100))):
    shape(pcbnew.SHAPE_T_SEGMENT, a, b)
circle = shape(pcbnew.SHAPE_T_CIRCLE, (115, 115), (123, 115))
circle.SetCenter(at(115, 115))
circle.SetEnd(at(123, 115))
arc = shape(pcbnew.SHAPE_T_ARC, (143, 115), (143, 115))
arc.SetCenter(at(135, 115))
arc.SetStart(at(143, 115))
arc.SetArcAngleAndEnd(900)
text = pcbnew.PCB_TEXT(board)
text.SetText("XY4140")
text.SetPosition(at(125, 125))
text.SetLayer(pcbnew.F_SilkS)
text.SetTextSize(pcbnew.wxSize(pcbnew.FromMM(2), pcbnew.FromMM(2)))
board.Add(text)
board.SetFileName("board.kicad_pcb")
controller = pcbnew.PLOT_CONTROLLER(board)
options = controller.GetPlotOptions()
options.SetOutputDirectory(".")
options.SetPlotFrameRef(False)
options.SetAutoScale(False)
options.SetScale(1)
options.SetMirror(False)
for plot_format in (pcbnew.PLOT_FORMAT_HPGL, pcbnew.PLOT_FORMAT_SVG):
    controller.SetLayer(pcbnew.F_SilkS)
    controller.OpenPlotfile("silk", plot_format, "silkscreen")
    controller.PlotLayer()
    controller.ClosePlot()
PY
/usr/bin/python3 board.py > /dev/null 2>&1
mv board-silk.plt kicad-silkscreen.hpgl
# (its PostScript plot turns the page to portrait: its SVG, through Inkscape)
PATH=/usr/bin:/bin inkscape board-silk.svg --export-type=ps --export-filename=board-silk.ps > /dev/null 2>&1
expect kicad-silkscreen board-silk.ps

cp ./*.hpgl "$here/"
mv "$bounds.new" "$bounds"
rm -rf "$here/ink"
mv "$here/ink.new" "$here/ink"
