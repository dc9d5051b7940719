# The docking panes of kivdemo and their saved layout.
#
# dock_layout_decode prints the registry value "DockingCBAndSliders" (the
# tests' oracle for what the program saved).
add_executable(dock_layout_decode ${PROJECT_SOURCE_DIR}/tools/dock_layout_decode.cpp)
target_link_libraries(dock_layout_decode PRIVATE uilib_docking)

if(CMAKE_CROSSCOMPILING_EMULATOR)
  # Layout round trip: each scenario ends in a dump and a close (which saves
  # the layout); a restart dumps again and the panes, the dock manager's
  # rectangles and the strips must be as they were; the decoder's counts
  # must agree with the dump.
  set(panes_check ${CMAKE_CURRENT_SOURCE_DIR}/demo_panes_check.py)
  set(panes_scenarios
    "float:float-pane 201 300 200"
    "hidden:hide 202"
    "autohide-single:autohide 201 on"
    "dock-top:dock-pane 204 top"
    "dock-bottom:dock-pane 201 bottom"
    "dock-left:dock-pane 202 left"
    "dock-right:dock-pane 204 right"
    "tab-pair:tab 202 201"
    "tab-three:tab 202 201$<SEMICOLON> tab 203 201"
    "autohide-tabs:tab 202 201$<SEMICOLON> autohide 201 on"
    "nested:beside 204 201 bottom$<SEMICOLON> beside 202 204 right"
    "multi-miniframe:float-multi 201 300 200$<SEMICOLON> join 202 201"
    "multi-miniframe-tabs:float-multi 203 760 300$<SEMICOLON> join 202 203$<SEMICOLON> tab 201 203"
    "autohide-closed:autohide 201 on$<SEMICOLON> hide 201"
    "autohide-tabs-closed:tab 202 201$<SEMICOLON> autohide 201 on$<SEMICOLON> hide 202"
    "toolbar-left:dock Standard left"
    "toolbar-bottom-panes:dock Standard bottom$<SEMICOLON> dock-pane 204 right")
  set(panes_scenarios ${panes_scenarios}
    "built:settled")
  foreach(s ${panes_scenarios})
    string(REGEX REPLACE ":.*" "" name "${s}")
    string(REGEX REPLACE "^[^:]*:" "" verbs "${s}")
    add_test(NAME kivdemo_panes_roundtrip_${name}
             COMMAND python3 ${panes_check} roundtrip "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:kivdemo>
                     $<TARGET_FILE:dock_layout_decode> ${kivdemo_out}/panes_${name} ci-panes-${name} "${verbs}")
    set_tests_properties(kivdemo_panes_roundtrip_${name} PROPERTIES LABELS gui TIMEOUT 180)
  endforeach()
  # A user's mouse drags by the panes' captions: off the bottom edge (the
  # frame floats at its own size, on the screen), back to a side (the
  # documents keep their share), onto another pane's caption (a tab), then
  # auto-hide; each restart brings back what was closed.
  set(hand_scenarios
    "float-off-bottom:drag-pane 203 by 0 -250"
    "float-dock-right:drag-pane 203 by 0 -250$<SEMICOLON> drag-pane 203 edge right"
    "float-dock-left:drag-pane 202 by -250 100$<SEMICOLON> drag-pane 202 edge left"
    "float-dock-bottom:drag-pane 201 by 300 0$<SEMICOLON> drag-pane 201 edge bottom"
    "move-to-top:drag-pane 203 by 0 -300$<SEMICOLON> drag-pane 203 edge top"
    "tab-autohide:drag-pane 203 caption 201$<SEMICOLON> autohide 201 on"
    "float-tab-autohide:drag-pane 204 caption 202$<SEMICOLON> autohide 202 on$<SEMICOLON> drag-pane 203 by 0 -200"
    # Onto a floating pane's frame: the two come back as tabs of that frame.
    "float-tab-group:drag-pane 201 frame-caption 204"
    # The frame itself follows the mouse: resting on a target with the
    # button held docks the pane there before the release; Ctrl held, never.
    "rest-dock-right:dock-mode 203 1$<SEMICOLON> drag-pane 203 by 0 -250$<SEMICOLON> drag-pane 203 edge right hold"
    "rest-tab:dock-mode 203 1$<SEMICOLON> drag-pane 203 by 0 -250$<SEMICOLON> drag-pane 203 caption 201 hold"
    "rest-ctrl:dock-mode 203 1$<SEMICOLON> drag-pane 203 by 0 -250$<SEMICOLON> drag-pane 203 edge right hold ctrl"
    # A floating frame of two panes rests on another such frame: it merges
    # into it before the release.
    "rest-merge:float-multi 201 300 200$<SEMICOLON> join 202 201$<SEMICOLON> float-multi 203 760 300$<SEMICOLON> dock-mode 201 1$<SEMICOLON> dock-mode 202 1$<SEMICOLON> drag-pane 201 frame caption 203 hold")
  foreach(s ${hand_scenarios})
    string(REGEX REPLACE ":.*" "" name "${s}")
    string(REGEX REPLACE "^[^:]*:" "" verbs "${s}")
    add_test(NAME kivdemo_panes_hand_${name}
             COMMAND python3 ${panes_check} hand "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:kivdemo>
                     $<TARGET_FILE:dock_layout_decode> ${kivdemo_out}/panes_hand_${name} ci-panes-hand-${name}
                     "${verbs}")
    set_tests_properties(kivdemo_panes_hand_${name} PROPERTIES LABELS gui TIMEOUT 240)
  endforeach()
  # A group of three tabs pinned by a hand on its pin (every page goes to
  # the strip), the program started again, then the pin of one slid-out
  # page pressed: the group comes back as it was built (its tabs' order, the
  # tab in front, every rectangle), and so after another restart.
  add_test(NAME kivdemo_panes_group_pin
           COMMAND python3 ${panes_check} group-pin "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:kivdemo>
                   $<TARGET_FILE:dock_layout_decode> ${kivdemo_out}/panes_group_pin ci-panes-group-pin
                   "tab 202 201$<SEMICOLON> tab 203 201$<SEMICOLON> front 202$<SEMICOLON> pin-hand 201 | pin-hand 203")
  set_tests_properties(kivdemo_panes_group_pin PROPERTIES LABELS gui TIMEOUT 240)
  # A seeded random walk of the real mouse over the panes (verb "walk"),
  # each seed in sessions closed and started again: the suite's seeds dealt
  # into two tests that run side by side. ZOR_WALK_SEED replays a seed,
  # ZOR_WALK_SOAK_MINUTES walks fresh ones for that long.
  set(walk_shards "1:11 23" "2:37 41")
  foreach(w ${walk_shards})
    string(REGEX REPLACE ":.*" "" n "${w}")
    string(REGEX REPLACE "^[^:]*:" "" seeds "${w}")
    add_test(NAME kivdemo_panes_walk-${n}of2
             COMMAND python3 ${panes_check} walk "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:kivdemo>
                     $<TARGET_FILE:dock_layout_decode> ${kivdemo_out}/panes_walk_${n} ci-panes-walk-${n} "${seeds}")
    set_tests_properties(kivdemo_panes_walk-${n}of2 PROPERTIES LABELS gui TIMEOUT 900
                         ENVIRONMENT "ZOR_UI_ARTEFACTS=${kivdemo_out}")
  endforeach()
  # The outline a dragged pane shows where it would go: over another
  # pane's caption a tab outline, at the frame's edge its docked place;
  # the caption buttons' tips.
  add_test(NAME kivdemo_panes_drag_previews
           COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:kivdemo> --panes --profile ci-panes-previews --fresh
                   --script "preview-pane 203 caption 201 dock_preview_tab$<SEMICOLON> preview-pane 203 edge right dock_preview_edge$<SEMICOLON> preview-pane 203 edge top dock_preview_top$<SEMICOLON> tip-pane 201 close$<SEMICOLON> tip-pane 202 pin$<SEMICOLON> quit")
  set_tests_properties(kivdemo_panes_drag_previews PROPERTIES LABELS gui TIMEOUT 120
                       ENVIRONMENT "ZOR_UI_ARTEFACTS=${kivdemo_out}")
  # Saved values whose records no longer fit together are refused whole.
  add_test(NAME kivdemo_panes_meaning
           COMMAND python3 ${panes_check} meaning "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:kivdemo>
                   $<TARGET_FILE:dock_layout_decode> ${kivdemo_out}/panes_meaning ci-panes-meaning
                   "autohide 203 on")
  set_tests_properties(kivdemo_panes_meaning PROPERTIES LABELS gui TIMEOUT 600)
  # A pane missing from this build: the saved layout restores the others.
  add_test(NAME kivdemo_panes_missing_pane
           COMMAND python3 ${panes_check} missing "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:kivdemo>
                   $<TARGET_FILE:dock_layout_decode> ${kivdemo_out}/panes_missing ci-panes-missing "float-pane 203 300 200")
  # The pane missing from a tab group and from a floating frame of several.
  foreach(g "tabs:tab 202 201$<SEMICOLON> tab 203 201" "multi:float-multi 203 300 200$<SEMICOLON> join 202 203")
    string(REGEX REPLACE ":.*" "" name "${g}")
    string(REGEX REPLACE "^[^:]*:" "" verbs "${g}")
    add_test(NAME kivdemo_panes_missing_pane_${name}
             COMMAND python3 ${panes_check} missing-group "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:kivdemo>
                     $<TARGET_FILE:dock_layout_decode> ${kivdemo_out}/panes_missing_${name} ci-panes-missing-${name}
                     "${verbs}")
    set_tests_properties(kivdemo_panes_missing_pane_${name} PROPERTIES LABELS gui TIMEOUT 180)
  endforeach()
  set_tests_properties(kivdemo_panes_missing_pane PROPERTIES LABELS gui TIMEOUT 900)
  # The saved value cut at every 7th byte, and with its counts flipped:
  # each start ends with exit 0 and the layout the program builds; once with
  # a floating pane saved, once with a tab group and a floating frame of
  # several panes. The damaged values are dealt into three tests each, which
  # can run side by side.
  foreach(d "layout:damaged:float-pane 201 300 200"
            "groups:damaged-groups:tab 202 201$<SEMICOLON> float-multi 203 300 200$<SEMICOLON> join 204 203")
    string(REGEX MATCH "^([^:]*):([^:]*):(.*)$" _ "${d}")
    set(name ${CMAKE_MATCH_1})
    set(profile ${CMAKE_MATCH_2})
    set(verbs "${CMAKE_MATCH_3}")
    foreach(i 0 1 2)
      math(EXPR n "${i} + 1")
      set(t kivdemo_panes_damaged_${name}-${n}of3)
      add_test(NAME ${t}
               COMMAND python3 ${panes_check} damaged "${CMAKE_CROSSCOMPILING_EMULATOR}" $<TARGET_FILE:kivdemo>
                       $<TARGET_FILE:dock_layout_decode> ${kivdemo_out}/panes_${profile}_${n}
                       ci-panes-${profile} "${verbs}")
      set_tests_properties(${t} PROPERTIES LABELS gui TIMEOUT 900
                           ENVIRONMENT "GTEST_TOTAL_SHARDS=3;GTEST_SHARD_INDEX=${i}")
    endforeach()
  endforeach()
endif()
