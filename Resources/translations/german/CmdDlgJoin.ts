<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CmdDlgJoin</name>
    <message>
        <source>Orvane Join</source>
        <translation>Orvane Verbinden</translation>
    </message>
    <message>
        <source>Remove Input</source>
        <translation>Eingabe entfernen</translation>
    </message>
    <message>
        <source>Surfaces</source>
        <translation>Flächen</translation>
    </message>
</context>
</TS>
