"""differ: the comparison of the two builds behind scripts/differential.

A module per job: script (script text and quoting), generator and edges
(the families of scripts), player (playing a batch on both builds),
masks and departures (transcripts made comparable, the known Wine
departures read from tests/support/wine_departures.h), trees and compare
(a case's two results compared), reducer (cutting a finding down),
invariants (each build held alone), cli (the command).
"""
