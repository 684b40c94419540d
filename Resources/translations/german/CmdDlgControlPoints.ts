<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CmdDlgControlPoints</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Along Constant</source>
        <translation>Entlang konstant</translation>
    </message>
    <message>
        <source>Law Along</source>
        <translation>Gesetz entlang</translation>
    </message>
    <message>
        <source>Model (Alt-C)</source>
        <translation>Modell (Alt-C)</translation>
    </message>
    <message>
        <source>Model X (Alt-X)</source>
        <translation>Modell X (Alt-X)</translation>
    </message>
    <message>
        <source>Model Y (Alt-Y)</source>
        <translation>Modell Y (Alt-Y)</translation>
    </message>
    <message>
        <source>Model Z (Alt-Z)</source>
        <translation>Modell Z (Alt-Z)</translation>
    </message>
    <message>
        <source>Across Linear</source>
        <translation>Quer linear</translation>
    </message>
    <message>
        <source>Law Across (Shift temporary switches to Linear)</source>
        <translation>Gesetz quer (Umschalt schaltet vorübergehend auf Linear)</translation>
    </message>
    <message>
        <source>Tangent (Alt-T)</source>
        <translation>Tangente (Alt-T)</translation>
    </message>
    <message>
        <source>Normal (Alt-N)</source>
        <translation>Normale (Alt-N)</translation>
    </message>
    <message>
        <source>Offset (Alt-O)</source>
        <translation>Abstand (Alt-O)</translation>
    </message>
    <message>
        <source>Mesh (Alt-M)</source>
        <translation>Netz (Alt-M)</translation>
    </message>
    <message>
        <source>Select control points by region</source>
        <translation>Kontrollpunkte in einem Bereich wählen</translation>
    </message>
    <message>
        <source>View (Alt-V)</source>
        <translation>Ansicht (Alt-V)</translation>
    </message>
    <message>
        <source>Tangent Lines of Edges (Alt-L)</source>
        <translation>Tangentenlinien der Kanten (Alt-L)</translation>
    </message>
    <message>
        <source>Tangent Planes (Alt-P)</source>
        <translation>Tangentialebenen (Alt-P)</translation>
    </message>
    <message>
        <source>Rotation (Alt-R)</source>
        <translation>Drehung (Alt-R)</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Umkehren</translation>
    </message>
    <message>
        <source>Warp</source>
        <translation>Verzerren</translation>
    </message>
    <message>
        <source>Symmetric</source>
        <translation>Symmetrisch</translation>
    </message>
    <message>
        <source>Mirror</source>
        <translation>Spiegeln</translation>
    </message>
    <message>
        <source>Align</source>
        <translation>Ausrichten</translation>
    </message>
    <message>
        <source>Allignment at intersection points</source>
        <translation>Ausrichtung an Schnittpunkten</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>Global</translation>
    </message>
    <message>
        <source>Curve by points</source>
        <translation>Kurve durch Punkte</translation>
    </message>
    <message>
        <source>Curve by control points</source>
        <translation>Kurve durch Kontrollpunkte</translation>
    </message>
    <message>
        <source>Freeform by 2, 3 or 4 points</source>
        <translation>Freiform aus 2, 3 oder 4 Punkten</translation>
    </message>
    <message>
        <source>Split</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>Control Points</source>
        <translation>Kontrollpunkte</translation>
    </message>
    <message>
        <source>Input</source>
        <translation>Eingabe</translation>
    </message>
    <message>
        <source>Reference</source>
        <translation>Referenz</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisieren</translation>
    </message>
    <message>
        <source>Swap</source>
        <translation>Tauschen</translation>
    </message>
    <message>
        <source>Partly</source>
        <translation>Teilweise</translation>
    </message>
    <message>
        <source>Untrimmed</source>
        <translation>Ungetrimmt</translation>
    </message>
    <message>
        <source>Dynamic Refinement</source>
        <translation>Dynamische Verfeinerung</translation>
    </message>
    <message>
        <source>Add one matching</source>
        <translation>Eine Anpassung hinzufügen</translation>
    </message>
    <message>
        <source>Add multiple matchings</source>
        <translation>Mehrere Anpassungen hinzufügen</translation>
    </message>
    <message>
        <source>Add inner matchings</source>
        <translation>Innere Anpassungen hinzufügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Comb Display</source>
        <translation>Kammdarstellung</translation>
    </message>
    <message>
        <source>Edges</source>
        <translation>Kanten</translation>
    </message>
    <message>
        <source>Collinear</source>
        <translation>Kollinear</translation>
    </message>
    <message>
        <source>Exact</source>
        <translation>Exakt</translation>
    </message>
    <message>
        <source>Blend</source>
        <translation>Übergang</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Inside</source>
        <translation>Innen</translation>
    </message>
    <message>
        <source>Extrapolate</source>
        <translation>Extrapolieren</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
    <message>
        <source>Matching</source>
        <translation>Anpassung</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Anzeige</translation>
    </message>
    <message>
        <source>Orders</source>
        <translation>Ordnungen</translation>
    </message>
    <message>
        <source>Extrapolation</source>
        <translation>Extrapolation</translation>
    </message>
    <message>
        <source>Preselection</source>
        <translation>Vorauswahl</translation>
    </message>
    <message>
        <source>Check Cancel</source>
        <translation>Abbruch bestätigen</translation>
    </message>
    <message>
        <source>Deviation</source>
        <translation>Abweichung</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Einfach</translation>
    </message>
    <message>
        <source>Morphing</source>
        <translation>Morphing</translation>
    </message>
    <message>
        <source>Tangents are kept while modelling edge control points</source>
        <translation>Tangenten bleiben beim Modellieren der Randkontrollpunkte erhalten</translation>
    </message>
    <message>
        <source>Curvatures are kept while modeling edge control points</source>
        <translation>Krümmungen bleiben beim Modellieren der Randkontrollpunkte erhalten</translation>
    </message>
    <message>
        <source>Overcrown</source>
        <translation>Überbombierung</translation>
    </message>
    <message>
        <source>Modify</source>
        <translation>Ändern</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Glätten</translation>
    </message>
    <message>
        <source>Untrim</source>
        <translation>Enttrimmen</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Konvertieren</translation>
    </message>
    <message>
        <source>Trim</source>
        <translation>Trimmen</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Punkte</translation>
    </message>
    <message>
        <source>Constant</source>
        <translation>Konstant</translation>
    </message>
    <message>
        <source>Linear</source>
        <translation>Linear</translation>
    </message>
    <message>
        <source>Concave</source>
        <translation>Konkav</translation>
    </message>
    <message>
        <source>Convex</source>
        <translation>Konvex</translation>
    </message>
    <message>
        <source>Bell</source>
        <translation>Glocke</translation>
    </message>
    <message>
        <source>Scaled</source>
        <translation>Skaliert</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <source>Dynamic</source>
        <translation>Dynamisch</translation>
    </message>
    <message>
        <source>Discrete</source>
        <translation>Diskret</translation>
    </message>
    <message>
        <source>Delta</source>
        <translation>Delta</translation>
    </message>
    <message>
        <source>X=0</source>
        <translation>X=0</translation>
    </message>
    <message>
        <source>Y=0</source>
        <translation>Y=0</translation>
    </message>
    <message>
        <source>Z=0</source>
        <translation>Z=0</translation>
    </message>
    <message>
        <source>Implicit</source>
        <translation>Implizit</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Meshline</source>
        <translation>Netzlinie</translation>
    </message>
    <message>
        <source>3 Points</source>
        <translation>3 Punkte</translation>
    </message>
    <message>
        <source>All Points</source>
        <translation>Alle Punkte</translation>
    </message>
    <message>
        <source>Isoline</source>
        <translation>Isolinie</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modell</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Linie</translation>
    </message>
    <message>
        <source>Curve</source>
        <translation>Kurve</translation>
    </message>
    <message>
        <source>Trim Off</source>
        <translation>Trimmen aus</translation>
    </message>
    <message>
        <source>Face</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Edge 1</source>
        <translation>Kante 1</translation>
    </message>
    <message>
        <source>Edge 2</source>
        <translation>Kante 2</translation>
    </message>
    <message>
        <source>Mean</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>(Both)</source>
        <translation>(Beide)</translation>
    </message>
    <message>
        <source>(All)</source>
        <translation>(Alle)</translation>
    </message>
    <message>
        <source>G0</source>
        <translation>G0</translation>
    </message>
    <message>
        <source>G1</source>
        <translation>G1</translation>
    </message>
    <message>
        <source>G2</source>
        <translation>G2</translation>
    </message>
    <message>
        <source>G3</source>
        <translation>G3</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Prozent</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Radius</translation>
    </message>
    <message>
        <source>Approx</source>
        <translation>Näherung</translation>
    </message>
</context>
</TS>
