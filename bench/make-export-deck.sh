#!/bin/sh
# Writes decks of our own (title, bullets, a filled shape per slide) as flat
# OpenDocument and converts them to OUTDIR/NAME.ppt with one LibreOffice run.
#
#   bench/make-export-deck.sh OUTDIR [SLIDES [NAME...]]   (default: 30 slides, bench30)
#
# Then, side by side (the second is the engine's floor: start-up and rendering):
#   build/bench/export_bench OUTDIR/bench30.ppt 640 480
#   build/bench/export_bench --startup OUTDIR/bench30.ppt 640 480   (time per slide)
#   soffice --headless --convert-to pdf --outdir OUTDIR OUTDIR/bench30.ppt
# For the same footing as the exporter's private profile give soffice a
# fresh one too: -env:UserInstallation=file://$(mktemp -d)
set -eu
out="$1"
slides="${2:-30}"
[ $# -gt 2 ] && shift 2 || set -- bench30
mkdir -p "$out"
sources=""
for name in "$@"; do
deck="$out/$name.fodp"
sources="$sources $deck"
{
  cat <<'HEAD'
<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:styles>
  <style:presentation-page-layout style:name="AL1T1">
   <presentation:placeholder presentation:object="title" svg:x="2cm" svg:y="1cm" svg:width="21cm" svg:height="3cm"/>
   <presentation:placeholder presentation:object="outline" svg:x="2cm" svg:y="5cm" svg:width="21cm" svg:height="12cm"/>
  </style:presentation-page-layout>
 </office:styles>
 <office:automatic-styles>
  <style:page-layout style:name="PM1">
   <style:page-layout-properties fo:page-width="25.4cm" fo:page-height="19.05cm" style:print-orientation="landscape"/>
  </style:page-layout>
  <style:style style:name="pr1" style:family="presentation"/>
  <style:style style:name="gr1" style:family="graphic">
   <style:graphic-properties draw:fill="solid" draw:fill-color="#3465a4"/>
  </style:style>
 </office:automatic-styles>
 <office:master-styles>
  <style:master-page style:name="Default" style:page-layout-name="PM1"/>
 </office:master-styles>
 <office:body>
  <office:presentation>
HEAD
  i=1
  while [ "$i" -le "$slides" ]; do
    cat <<PAGE
   <draw:page draw:name="page$i" draw:master-page-name="Default" presentation:presentation-page-layout-name="AL1T1">
    <draw:frame presentation:style-name="pr1" draw:layer="layout" presentation:class="title" svg:x="2cm" svg:y="1cm" svg:width="21cm" svg:height="3cm"><draw:text-box><text:p>Slide $i of the benchmark deck $name</text:p></draw:text-box></draw:frame>
    <draw:frame presentation:style-name="pr1" draw:layer="layout" presentation:class="outline" svg:x="2cm" svg:y="5cm" svg:width="14cm" svg:height="12cm"><draw:text-box><text:p>First point of slide $i</text:p><text:p>Second point, a little longer than the first one</text:p><text:p>Third point</text:p></draw:text-box></draw:frame>
    <draw:custom-shape draw:style-name="gr1" svg:x="17cm" svg:y="6cm" svg:width="6cm" svg:height="6cm"><draw:enhanced-geometry draw:type="ellipse"/></draw:custom-shape>
   </draw:page>
PAGE
    i=$((i + 1))
  done
  cat <<'TAIL'
  </office:presentation>
 </office:body>
</office:document>
TAIL
} > "$deck"
done
profile="$(mktemp -d)"
# shellcheck disable=SC2086
soffice -env:UserInstallation="file://$profile" --headless --norestore --convert-to ppt --outdir "$out" $sources >/dev/null
rm -rf "$profile"
for name in "$@"; do echo "$out/$name.ppt"; done
