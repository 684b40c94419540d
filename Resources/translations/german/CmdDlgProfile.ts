<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CmdDlgProfile</name>
    <message>
        <source>---</source>
        <translation>---</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2D</source>
        <translation>2D</translation>
    </message>
    <message>
        <source>2nd Guide</source>
        <translation>2. Führung</translation>
    </message>
    <message>
        <source>2nd Profile</source>
        <translation>2. Profil</translation>
    </message>
    <message>
        <source>3D</source>
        <translation>3D</translation>
    </message>
    <message>
        <source>Adjust</source>
        <translation>Ausrichtung</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Begin</source>
        <translation>Anfang</translation>
    </message>
    <message>
        <source>Blend</source>
        <translation>Übergang</translation>
    </message>
    <message>
        <source>Both</source>
        <translation>Beide</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>Extend</source>
        <translation>Verlängern</translation>
    </message>
    <message>
        <source>Extrapolate</source>
        <translation>Extrapolieren</translation>
    </message>
    <message>
        <source>Fix</source>
        <translation>Fest</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Form</translation>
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
        <source>Guide</source>
        <translation>Führung</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Umkehren</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Normal Weak</source>
        <translation>Normale schwach</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Pipe</source>
        <translation>Rohr</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Drehen</translation>
    </message>
    <message>
        <source>Rotate B</source>
        <translation>Drehen A</translation>
    </message>
    <message>
        <source>Rotate E</source>
        <translation>Drehen E</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Fläche</translation>
    </message>
    <message>
        <source>Tangent</source>
        <translation>Tangente</translation>
    </message>
    <message>
        <source>Tangent Weak</source>
        <translation>Tangente schwach</translation>
    </message>
    <message>
        <source>Trim Surfaces</source>
        <translation>Flächen trimmen</translation>
    </message>
    <message>
        <source>Order </source>
        <translation>Ordnung </translation>
    </message>
    <message>
        <source>Order of the surface along the profile: fixed, or the profile&apos;s own</source>
        <translation>Ordnung der Fläche entlang des Profils: fest oder die des Profils</translation>
    </message>
    <message>
        <source>Order of the surface along the guide: fixed, or the guide&apos;s own</source>
        <translation>Ordnung der Fläche entlang der Führung: fest oder die der Führung</translation>
    </message>
    <message>
        <source>Continuity at the start of the profile</source>
        <translation>Stetigkeit am Anfang des Profils</translation>
    </message>
    <message>
        <source>Continuity along the guide</source>
        <translation>Stetigkeit entlang der Führung</translation>
    </message>
</context>
</TS>
