<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CmdDlgFillet2</name>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Along</source>
        <translation>Längs</translation>
    </message>
    <message>
        <source>App</source>
        <translation>Näh</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>Chordal: L fix</source>
        <translation>Sehne: L fest</translation>
    </message>
    <message>
        <source>Chordal: R fix</source>
        <translation>Sehne: R fest</translation>
    </message>
    <message>
        <source>Chordal: R var</source>
        <translation>Sehne: R variabel</translation>
    </message>
    <message>
        <source>Continuity</source>
        <translation>Stetigkeit</translation>
    </message>
    <message>
        <source>Create Fillet Curve 1</source>
        <translation>Verrundungskurve 1 erzeugen</translation>
    </message>
    <message>
        <source>Create Fillet Curve 2</source>
        <translation>Verrundungskurve 2 erzeugen</translation>
    </message>
    <message>
        <source>Cross</source>
        <translation>Quer</translation>
    </message>
    <message>
        <source>Curvature</source>
        <translation>Krümmung</translation>
    </message>
    <message>
        <source>Curve</source>
        <translation>Kurve</translation>
    </message>
    <message>
        <source>E</source>
        <translation>E</translation>
    </message>
    <message>
        <source>Ends</source>
        <translation>Enden</translation>
    </message>
    <message>
        <source>Factor</source>
        <translation>Faktor</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Individual Lengths</source>
        <translation>Einzelne Längen</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Umkehren</translation>
    </message>
    <message>
        <source>Length 1</source>
        <translation>Länge 1</translation>
    </message>
    <message>
        <source>Length 2</source>
        <translation>Länge 2</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manuell</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Ord</source>
        <translation>Ord</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>Ordnung</translation>
    </message>
    <message>
        <source>Orders</source>
        <translation>Ordnungen</translation>
    </message>
    <message>
        <source>Ove</source>
        <translation>Überb</translation>
    </message>
    <message>
        <source>Parametrization</source>
        <translation>Parametrisierung</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>Radius/Chordal</source>
        <translation>Radius/Sehne</translation>
    </message>
    <message>
        <source>Selection 1</source>
        <translation>Auswahl 1</translation>
    </message>
    <message>
        <source>Selection 2</source>
        <translation>Auswahl 2</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Table</source>
        <translation>Tabelle</translation>
    </message>
    <message>
        <source>Tol</source>
        <translation>Tol</translation>
    </message>
    <message>
        <source>Tolerances</source>
        <translation>Toleranzen</translation>
    </message>
    <message>
        <source>Trim Surface 1</source>
        <translation>Fläche 1 trimmen</translation>
    </message>
    <message>
        <source>Trim Surface 2</source>
        <translation>Fläche 2 trimmen</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Typ</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
</context>
</TS>
