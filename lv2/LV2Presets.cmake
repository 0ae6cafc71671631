# veltrane_lv2_presets(MANIFEST PRESET_DIR BUNDLE): each PRESET_DIR/NAME.xml as the LV2 presets
# urn:veltrane:preset:mono:NAME and urn:veltrane:preset:stereo:NAME, one for each plug-in (a host keeps
# one plug-in per preset), their state the file's text unchanged, Shift and the mode at 0 (exact);
# writes BUNDLE/presets.ttl, and BUNDLE/manifest.ttl as MANIFEST with the presets added.
function(veltrane_lv2_presets manifest_source preset_dir bundle)
  file(GLOB files ${preset_dir}/*.xml)
  list(SORT files)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${manifest_source} ${files})
  set(prefixes "@prefix lv2:   <http://lv2plug.in/ns/lv2core#> .
@prefix pset:  <http://lv2plug.in/ns/ext/presets#> .
@prefix rdfs:  <http://www.w3.org/2000/01/rdf-schema#> .
@prefix state: <http://lv2plug.in/ns/ext/state#> .
@prefix vt:    <urn:veltrane:> .
")
  set(presets "${prefixes}")
  file(READ ${manifest_source} manifest)
  string(APPEND manifest "\n# The example presets of presets/, generated.\n")
  foreach(file ${files})
    get_filename_component(name ${file} NAME_WE)
    file(READ ${file} text)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    foreach(plugin mono stereo)
      string(APPEND manifest "
<urn:veltrane:preset:${plugin}:${name}>
    a pset:Preset ;
    lv2:appliesTo vt:${plugin} ;
    rdfs:seeAlso <presets.ttl> .
")
      string(APPEND presets "
<urn:veltrane:preset:${plugin}:${name}>
    a pset:Preset ;
    lv2:appliesTo vt:${plugin} ;
    rdfs:label \"${name}\" ;
    lv2:port [
        lv2:symbol \"shift\" ;
        pset:value 0.0
    ] , [
        lv2:symbol \"mode\" ;
        pset:value 0
    ] ;
    state:state [
        vt:presetXml \"\"\"${text}\"\"\"
    ] .
")
    endforeach()
  endforeach()
  file(WRITE ${bundle}/presets.ttl "${presets}")
  file(WRITE ${bundle}/manifest.ttl "${manifest}")
endfunction()
