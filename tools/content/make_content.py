#!/usr/bin/env python3
"""Writes the game's designer content under resources/: the pitch scene, the
unit templates and stats, the twenty opposing formations and the screens.

The files are committed; run this again after changing a number here.
Pitch: x from -15 (own goal) to +15 (opposing goal), z from -10 to +10.
"""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")

ALLY_BLUE = [0.16, 0.42, 0.95]
ENEMY_RED = [0.92, 0.22, 0.2]


def write(relative, data):
    path = os.path.join(ROOT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def comp(kind, **fields):
    c = {"type": kind}
    if fields:
        c["fields"] = fields
    return c


# The ball stays in a closed box: walls whose colliders reach this high above
# the ground, and an unseen ceiling on them. Units never jump; a kicked ball
# rises to about 2.
BOUNDS_HEIGHT = 4.0


def box(name, pos, size, color, tag=None, layer=None, obstacle=True, collider=True, mesh="Box", extra=None,
        rotation=None, collider_top=None):
    # The object's scale is its size: meshes and shapes are one unit across.
    # A collider_top (height above the ground) stretches the collider up past the mesh.
    components = []
    if collider and collider_top:
        bottom = pos[1] - size[1] / 2
        height = (collider_top - bottom) / size[1]
        components.append(comp("Engine.BoxCollider", size=[1, round(height, 4), 1], center=[0, round(height / 2 - 0.5, 4), 0]))
    elif collider:
        components.append(comp("Engine.BoxCollider", size=[1, 1, 1]))
    if obstacle:
        components.append(comp("Engine.NavMeshObstacle", size=[1, 1, 1]))
    components.append(comp("Engine.MeshRenderer", mesh=mesh, color=color))
    components += extra or []
    o = {"name": name, "position": pos, "scale": size, "components": components}
    if rotation:
        o["rotation"] = rotation
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    return o


# --- units ------------------------------------------------------------------

# A unit's local scale is its size: the approach point stops scale + 0.2 short
# of the ball's centre, close enough to touch it, which is what starts a kick.
SCALE = {"Normal": 0.5, "Heavy": 0.7, "Light": 0.4}

KINDS = {
    # behaviour, capsule radius and height in world units, stats
    "Normal": ("Football.PlayerBehaviour", 0.42, 1.7, dict(_movmentSpeed=3.6, _kickRange=1.5, _kickCooldown=0.8,
                                                           _kickForce=7.0, _kickToGoalRange=7.0)),
    "Heavy": ("Football.HeavyBehaviour", 0.6, 2.0, dict(_movmentSpeed=2.7, _kickRange=1.8, _kickCooldown=1.1,
                                                         _kickForce=9.5, _kickToGoalRange=7.0)),
    "Light": ("Football.LightBehaviour", 0.33, 1.35, dict(_movmentSpeed=5.2, _kickRange=1.3, _kickCooldown=0.55,
                                                          _kickForce=5.5, _kickToGoalRange=6.0)),
}


# The opponents of the first matches: normal units on the easy-mode stats.
ROOKIE_STATS = dict(_movmentSpeed=2.2, _kickRange=1.3, _kickCooldown=1.5, _kickForce=4.0, _kickToGoalRange=7.0)


def unit(kind, team, rookie=False):
    behaviour, radius, height, _ = KINDS[kind]
    ally = team == 0
    color = ALLY_BLUE if ally else ENEMY_RED
    k = SCALE[kind]
    components = [
        comp("Engine.Rigidbody", mass=2.0 if kind != "Heavy" else 4.0, isKinematic=True, drag=0.2, angularDrag=0.6),
        comp("Engine.CapsuleCollider", radius=round(radius / k, 4), height=round(height / k, 4),
             center=[0, round(height / 2 / k, 4), 0]),
        comp("Engine.NavAgent", speed=KINDS[kind][3]["_movmentSpeed"], acceleration=14.0, angularSpeed=540.0,
             stoppingDistance=0.05, radius=radius, height=height),
        comp(behaviour, _team=team, _stats="Units/" + kind + "Stats",
             _ezStats="Units/RookieStats" if rookie else "Units/" + kind + "Stats",
             _animator="Model", _upgradeMulti=1.2, _downgradeMulti=0.9, _kickAngle=70.0, _animatorSpeed=1.0,
             ezMode=rookie, _spawnFx="SpawnFx"),
    ]
    if ally:
        components.append(comp("Football.MergeBahaviour", _selectedSprite="Marker"))
    model = {"name": "Model", "layer": "Grabbable" if ally else "Enemy",
             "components": [comp("Engine.Animator", controller="Animators/Unit", speed=1.0),
                            comp("Football.AnimatorEvents"),
                            comp("Engine.MeshRenderer", mesh="Unit" + kind, color=color)]}
    children = [model,
                {"name": "SpawnFx", "position": [0, 0.2, 0],
                 "components": [comp("Engine.ParticleSystem", burstCount=16, lifetime=0.6, speed=2.5,
                                     spreadAngle=180.0, size=0.12, gravity=-2.0, color=[1, 1, 1, 0.9])]}]
    if ally:
        children.append({"name": "Marker", "active": False, "position": [0, 0.04, 0],
                         "scale": [radius * 3.2 / k, 1, radius * 3.2 / k],
                         "components": [comp("Engine.MeshRenderer", mesh="Ring", color=[1, 0.9, 0.2, 1],
                                             castShadows=False)]})
    return {"name": ("Ally" if ally else "Enemy") + ("Rookie" if rookie else kind), "tag": "Player",
            "scale": [k, k, k],
            "layer": "Grabbable" if ally else "Enemy", "components": components, "children": children}


def write_units():
    for kind, (_, _, _, stats) in KINDS.items():
        write("Units/" + kind + "Stats.json", stats)
        write("Templates/Ally" + kind + ".json", unit(kind, 0))
        write("Templates/Enemy" + kind + ".json", unit(kind, 1))
    write("Units/RookieStats.json", ROOKIE_STATS)
    write("Templates/EnemyRookie.json", unit("Normal", 1, rookie=True))


# --- formations ---------------------------------------------------------------

# The player starts each league with one normal unit and earns about one more
# per match, so a formation has to grow faster than that for the matches to get
# harder: from well below the player's strength to about its match by the boss.
# R: rookie, N: normal, H: heavy, L: light.
FORMATIONS = [
    ["R", "N", "NR", "NNR", "NNNR", "NNNHR", "NNNNHR", "NNNNHLR", "NNNNNHLR", "NNNNNHHLLR"],
    ["N", "NN", "NNR", "NNHR", "NNNLR", "NNNNHR", "NNNNHLR", "NNNNNHLLR", "NNNNNHHLLR", "NNNNNNHHHLLR"],
]
KIND_OF = {"R": "Rookie", "N": "Normal", "H": "Heavy", "L": "Light"}


def formation_units(league, match):
    return [KIND_OF[letter] for letter in FORMATIONS[league][match]]


def spots(count):
    """Places on the opposing half (x > 0), spread over rows."""
    places = []
    x, row = 4.0, 0
    while len(places) < count:
        n = min(count - len(places), 3 if row % 2 == 0 else 4)
        width = 12.0 if n > 1 else 0.0
        for i in range(n):
            z = -width / 2 + (width * i / (n - 1) if n > 1 else 0.0)
            places.append([x, 0.0, round(z, 2)])
        x += 3.0
        row += 1
    return places


def write_formations():
    for league in range(2):
        for match in range(10):
            kinds = formation_units(league, match)
            children = []
            for i, (kind, place) in enumerate(zip(kinds, spots(len(kinds)))):
                children.append({"template": "Enemy" + kind, "name": "Enemy" + kind + str(i),
                                 "position": place, "rotation": [0, -90, 0]})
            write("Templates/Formations/L%dM%d.json" % (league, match),
                  {"name": "Formation L%d M%d" % (league + 1, match + 1), "children": children})


# --- screens ----------------------------------------------------------------

def rect(mn, mx):
    return comp("Engine.ScreenRect", min=mn, max=mx)


def text(name, mn, mx, value, size=40.0, color=(1, 1, 1, 1), key=None, ended=None):
    """A label; with a key, it shows that key's translation (with "{0}" replaced by `ended`)."""
    components = [rect(mn, mx), comp("Engine.Text", text=value, fontSize=size, color=list(color))]
    if key:
        fields = {"LocalizedKey": key}
        if ended is not None:
            fields.update(UsesEndedValue=True, DefaultValue=str(ended))
        components.append(comp("Sdk.Content.LocalizedTextBehaviour", **fields))
    return {"name": name, "components": components}


def image(name, mn, mx, color, children=None, active=True):
    o = {"name": name, "components": [rect(mn, mx), comp("Engine.Image", color=color)]}
    if children:
        o["children"] = children
    if not active:
        o["active"] = False
    return o


def coin_icon(mn, mx):
    # The game draws the coin itself (the "Coin" sprite); the rectangle only places it.
    return {"name": "CoinIcon", "components": [rect(mn, mx), comp("Engine.Image", color=[1, 1, 1, 1], sprite="Coin")]}


def button(name, mn, mx, key, color, children=None, ended=None):
    kids = [text("Label", [0, 0], [1, 1], english(key, ended), 34.0, key=key, ended=ended)] + (children or [])
    return {"name": name, "components": [rect(mn, mx), comp("Engine.Image", color=color), comp("Engine.Button")],
            "children": kids}


# --- texts ----------------------------------------------------------------------

# The screens' texts by group and key, in the five languages of the game. A
# label's key is group + "_" + key ("home_play"). French puts a narrow no-break
# space (\u202f) before ! ? ; and a no-break space (\u00a0) before a colon.
# Button labels fit their buttons at 540 x 960 (tests/app checks it).
LANGUAGES = ["en", "fr", "de", "es", "pt"]
NNBSP = "\u202f"
TEXTS = {
    "home": {
        "play": ["PLAY", "JOUER", "SPIELEN", "JUGAR", "JOGAR"],
        "buy_normal": ["Player {0}", "Joueur {0}", "Spieler {0}", "Jugador {0}", "Jogador {0}"],
        "buy_heavy": ["Heavy {0}", "Costaud {0}", "Koloss {0}", "Pesado {0}", "Pesado {0}"],
        "buy_light": ["Fast {0}", "Rapide {0}", "Flink {0}", "Rápido {0}", "Rápido {0}"],
        "locked": ["LOCKED", "VERROUILLÉ", "GESPERRT", "BLOQUEADO", "BLOQUEADO"],
        "locked_hint": ["Complete league 1 to unlock", "Termine la ligue 1 pour le débloquer",
                        "Schließe Liga 1 ab, um ihn freizuschalten", "Completa la liga 1 para desbloquearlo",
                        "Conclua a liga 1 para desbloquear"],
        "no_save": ["Progress is not being saved", "La progression n’est pas enregistrée",
                    "Der Fortschritt wird nicht gespeichert", "El progreso no se está guardando",
                    "O progresso não está sendo salvo"],
    },
    "ingame": {
        "restart": ["Restart", "Rejouer", "Neustart", "Repetir", "De novo"],
    },
    "result": {
        "win": ["YOU WIN!", "GAGNÉ" + NNBSP + "!", "GEWONNEN!", "¡HAS GANADO!", "VOCÊ VENCEU!"],
        "lose": ["YOU LOSE", "PERDU…", "VERLOREN", "HAS PERDIDO", "VOCÊ PERDEU"],
        "next_match": ["NEXT MATCH", "MATCH SUIVANT", "NÄCHSTES SPIEL", "PRÓXIMO PARTIDO", "PRÓXIMA PARTIDA"],
        "retry": ["RETRY", "RÉESSAYER", "NOCHMAL", "REINTENTAR", "DE NOVO"],
    },
    "league": {
        "title": ["LEAGUE COMPLETE!", "LIGUE TERMINÉE" + NNBSP + "!", "LIGA GESCHAFFT!", "¡LIGA COMPLETADA!",
                  "LIGA CONCLUÍDA!"],
        "unlocked": ["The fast player is unlocked", "Le joueur rapide est débloqué",
                     "Der flinke Spieler ist freigeschaltet", "El jugador rápido está desbloqueado",
                     "O jogador rápido foi desbloqueado"],
        "next": ["NEXT LEAGUE", "LIGUE SUIVANTE", "NÄCHSTE LIGA", "SIGUIENTE LIGA", "PRÓXIMA LIGA"],
    },
    "tutorial": {
        "slide1": ["Drag your player anywhere on your half, then press PLAY.",
                   "Fais glisser ton joueur où tu veux dans ta moitié, puis appuie sur JOUER.",
                   "Zieh deinen Spieler irgendwohin in deine Hälfte und tippe dann auf SPIELEN.",
                   "Arrastra a tu jugador a cualquier lugar de tu mitad y pulsa JUGAR.",
                   "Arraste seu jogador para qualquer lugar do seu campo e toque em JOGAR."],
        "slide2": ["Your players run to the ball on their own and kick it toward the red goal.",
                   "Tes joueurs courent seuls vers le ballon et le frappent vers le but rouge.",
                   "Deine Spieler laufen von allein zum Ball und schießen ihn aufs rote Tor.",
                   "Tus jugadores corren solos hacia el balón y lo chutan hacia la portería roja.",
                   "Seus jogadores correm sozinhos até a bola e chutam para o gol vermelho."],
        "slide3": ["Every match pays 10 to 14 coins, won or lost. Spend them on more players!",
                   "Chaque match rapporte 10 à 14 pièces, gagné ou perdu. Recrute d’autres joueurs" + NNBSP + "!",
                   "Jedes Spiel bringt 10 bis 14 Münzen, ob gewonnen oder verloren. Hol dir mehr Spieler!",
                   "Cada partido da de 10 a 14 monedas, ganes o pierdas. ¡Gástalas en más jugadores!",
                   "Cada partida rende de 10 a 14 moedas, ganhando ou perdendo. Gaste em mais jogadores!"],
        "slide4": ["A new player costs 10 coins. Two players cover more of the pitch.",
                   "Un nouveau joueur coûte 10 pièces. À deux, on couvre plus de terrain.",
                   "Ein neuer Spieler kostet 10 Münzen. Zwei Spieler decken mehr vom Platz ab.",
                   "Un jugador nuevo cuesta 10 monedas. Dos jugadores cubren más campo.",
                   "Um novo jogador custa 10 moedas. Dois jogadores cobrem mais o campo."],
        "slide5": ["Players also knock opponents over. A knocked player gets up after a moment.",
                   "Les joueurs renversent aussi leurs adversaires. Un joueur à terre se relève vite.",
                   "Spieler werfen auch Gegner um. Wer am Boden liegt, steht gleich wieder auf.",
                   "Los jugadores también derriban rivales. Quien cae se levanta al momento.",
                   "Os jogadores também derrubam adversários. Quem cai se levanta logo em seguida."],
        "slide6": ["The heavy player costs 20: slow, but hard to knock over, and it hits everyone near it.",
                   "Le costaud coûte 20\u00a0: lent, mais dur à renverser, et il bouscule tous ceux qui l’entourent.",
                   "Der Koloss kostet 20: langsam, aber schwer umzuwerfen, und er rempelt alle um sich herum um.",
                   "El pesado cuesta 20: es lento, pero difícil de derribar, y golpea a todos a su alrededor.",
                   "O pesado custa 20: é lento, mas difícil de derrubar, e atinge todos ao seu redor."],
        "slide7": ["Spread your team: one near your goal stops counter-attacks.",
                   "Répartis ton équipe\u00a0: un joueur près de ton but stoppe les contre-attaques.",
                   "Verteil dein Team: Einer nah am eigenen Tor stoppt Konter.",
                   "Reparte a tu equipo: uno cerca de tu portería frena los contraataques.",
                   "Espalhe seu time: um perto do seu gol impede os contra-ataques."],
        "slide8": ["Put a strong player in front of the ball to win the first kick.",
                   "Place un joueur solide devant le ballon pour le toucher en premier.",
                   "Stell einen starken Spieler vor den Ball, damit er zuerst schießt.",
                   "Pon a un jugador fuerte delante del balón para ganar el primer toque.",
                   "Coloque um jogador forte na frente da bola para chutar primeiro."],
        "slide9": ["A kick close to the goal is twice as strong. Push forward!",
                   "Un tir près du but est deux fois plus puissant. En avant" + NNBSP + "!",
                   "Ein Schuss nah am Tor ist doppelt so stark. Nach vorn!",
                   "Un chute cerca de la portería es el doble de fuerte. ¡Al ataque!",
                   "Um chute perto do gol é duas vezes mais forte. Para a frente!"],
        "slide10": ["The boss match! Win it to finish the league and unlock the fast player.",
                    "Le match du boss" + NNBSP + "! Gagne-le pour finir la ligue et débloquer le joueur rapide.",
                    "Das Bossspiel! Gewinn es, um die Liga abzuschließen und den flinken Spieler freizuschalten.",
                    "¡El partido del jefe! Gánalo para acabar la liga y desbloquear al jugador rápido.",
                    "A partida do chefe! Vença para terminar a liga e desbloquear o jogador rápido."],
    },
    "staff": {
        "banner": ["STAFF BUILD - this install counts as a studio staff install",
                   "VERSION INTERNE – cette installation compte comme celle d’un membre du studio",
                   "INTERNE VERSION – diese Installation zählt als Installation des Studios",
                   "VERSIÓN INTERNA – esta instalación cuenta como del personal del estudio",
                   "VERSÃO INTERNA – esta instalação conta como da equipe do estúdio"],
    },
}
TRANSLATIONS_PATH = "Localization/GameTexts"  # the game's GameTranslationsPath


def english(key, ended=None):
    group, name = key.split("_", 1)
    value = TEXTS[group][name][0]
    return value.replace("{0}", str(ended)) if ended is not None else value


def translation_file():
    return {group: {name: dict(zip(LANGUAGES, texts)) for name, texts in entries.items()}
            for group, entries in TEXTS.items()}


def screens():
    green = [0.18, 0.72, 0.3, 1]
    yellow = [0.98, 0.76, 0.18, 1]
    dark = [0.07, 0.1, 0.16, 0.82]
    # In fractions of the MatchDisplay panel that holds them.
    display = [image("Match%d" % (i + 1), [0.025 + i * 0.097, 0.18], [0.025 + i * 0.097 + 0.08, 0.82],
                     [1, 1, 1, 1]) for i in range(10)]
    slides = [{"name": "Slide%d" % (i + 1), "active": False,
               "components": [rect([0.04, 0.775], [0.96, 0.865]), comp("Engine.Image", color=dark)],
               "children": [text("Text", [0.04, 0.05], [0.96, 0.95], english(key), 28.0, key=key)]}
              for i, key in enumerate("tutorial_slide%d" % (n + 1) for n in range(10))]
    # The pitch shows between the buttons (below 0.2 of the height) and the panels (above 0.77): see the camera.
    home = {"name": "HomeScreen", "components": [rect([0, 0], [1, 1])], "children": [
        image("CoinsPanel", [0.3, 0.93], [0.7, 0.985], dark, [
            text("CoinsText", [0, 0], [1, 1], "0", 44.0),
            coin_icon([0.1, 0.15], [0.35, 0.85])]),
        image("MatchDisplay", [0.05, 0.875], [0.95, 0.922], dark, display),
        text("MatchText", [0.3, 0.922], [0.7, 0.93], "", 28.0),
        {"name": "Tutorial", "children": slides},
        # Beside PLAY, left and right, a staff install shows its frame-rate counter and Log button.
        button("StartButton", [0.3, 0.128], [0.7, 0.196], "home_play", green),
        # Above the staff banner along the bottom edge.
        button("BuyNormalButton", [0.04, 0.05], [0.32, 0.118], "home_buy_normal", [0.2, 0.45, 0.95, 1], ended=10),
        button("BuyHeavyButton", [0.36, 0.05], [0.64, 0.118], "home_buy_heavy", [0.2, 0.45, 0.95, 1], ended=20),
        button("BuyLightButton", [0.68, 0.05], [0.96, 0.118], "home_buy_light", [0.2, 0.45, 0.95, 1],
               [text("Price", [0, -0.3], [1, 0], "", 24.0)], ended=15),
        image("FastLock", [0.68, 0.05], [0.96, 0.118], [0.1, 0.1, 0.12, 0.85],
              [text("LockText", [0, 0.5], [1, 1], english("home_locked"), 26.0, (0.9, 0.9, 0.9, 1), key="home_locked"),
               text("HintText", [0, 0], [1, 0.5], english("home_locked_hint"), 16.0, (0.9, 0.9, 0.9, 1),
                    key="home_locked_hint")]),
    ]}
    # Over every screen while progress cannot be saved, in the corner the in-game restart button leaves free.
    no_save = image("NoSaveNotice", [0.02, 0.93], [0.29, 0.985], [0.75, 0.1, 0.1, 0.9],
                    [text("Text", [0, 0], [1, 1], english("home_no_save"), 18.0, key="home_no_save")], active=False)
    ingame = {"name": "InGameScreen", "active": False, "components": [rect([0, 0], [1, 1])], "children": [
        button("RestartButton", [0.78, 0.92], [0.97, 0.975], "ingame_restart", [0.35, 0.38, 0.45, 1])]}
    win = {"name": "WinScreen", "active": False, "components": [rect([0, 0], [1, 1])], "children": [
        image("Panel", [0.1, 0.35], [0.9, 0.7], dark, [
            text("Title", [0, 0.65], [1, 0.95], english("result_win"), 64.0, yellow, key="result_win"),
            text("EarnedCoins", [0, 0.4], [1, 0.62], "+0", 48.0),
            coin_icon([0.33, 0.42], [0.43, 0.6])]),
        button("NextMatchButton", [0.25, 0.37], [0.75, 0.46], "result_next_match", green)]}
    lose = {"name": "LoseScreen", "active": False, "components": [rect([0, 0], [1, 1])], "children": [
        image("Panel", [0.1, 0.35], [0.9, 0.7], dark, [
            text("Title", [0, 0.65], [1, 0.95], english("result_lose"), 64.0, (0.95, 0.4, 0.35, 1), key="result_lose"),
            text("EarnedCoins", [0, 0.4], [1, 0.62], "+0", 48.0),
            coin_icon([0.33, 0.42], [0.43, 0.6])]),
        button("RetryButton", [0.25, 0.37], [0.75, 0.46], "result_retry", [0.9, 0.45, 0.2, 1])]}
    league = {"name": "NewLeagueScreen", "active": False, "components": [rect([0, 0], [1, 1])], "children": [
        image("Panel", [0.08, 0.33], [0.92, 0.72], dark, [
            text("Title", [0, 0.62], [1, 0.95], english("league_title"), 54.0, yellow, key="league_title"),
            text("Unlocked", [0, 0.38], [1, 0.6], english("league_unlocked"), 32.0, key="league_unlocked")]),
        button("NextLeagueButton", [0.22, 0.35], [0.78, 0.44], "league_next", green)]}
    return {"name": "UI", "children": [home, ingame, win, lose, league, no_save]}


# --- the scene ----------------------------------------------------------------

def scene():
    wall = [0.93, 0.93, 0.96]
    objects = []
    # Far back and high enough that the whole pitch with both goals fits between the buttons below and the
    # panels above, at a phone's shape (after the narrow-screen move) and on a landscape window.
    objects.append({"name": "Main Camera", "tag": "MainCamera", "position": [-38.0, 30.0, 0.0],
                    "rotation": [40.0, 90.0, 0.0],
                    "components": [comp("Engine.Camera", fieldOfView=52.0, nearClipPlane=0.3, farClipPlane=200.0),
                                   comp("Football.CameraController")]})
    ui = "/UI/"
    home = ui + "HomeScreen/"
    managers = {"name": "Game", "components": [
        comp("Football.GameManager", _playerManager="/Game", _uiManager="/Game", _goalManager="/Game",
             _mergeManager="/Game", _enemySpaener="/Game", _coinManager="/Game", _tutorialManager="/Game"),
        comp("Football.GameSaver"),
        comp("Football.CoinManager"),
        comp("Football.PlayerManager", _playersParent="/Pitch/Players"),
        comp("Football.GoalManager", _allyGoal="/Pitch/AllyGoal/Net", _enemyGoal="/Pitch/EnemyGoal/Net"),
        comp("Football.MergeManager", _spawnPlayerTransform="/Pitch/SpawnPoint", _enemyPrfeab="AllyNormal",
             _hevyPlayer="AllyHeavy", _lightPlayer="AllyLight", _spawnPlayerPlane="/Pitch/DragPlane",
             _playerParent="/Pitch/Players/Allies"),
        comp("Football.EnemySpawner", _enemyParent="/Pitch/Players/Enemies",
             _leagues=[{"Matches": [{"EnemyPatterns": "Formations/L%dM%d" % (l, m)} for m in range(10)]}
                       for l in range(2)],
             mat=["Materials/Pitch"]),
        comp("Football.UiManager", normalCost=10, heavyCost=20, fastCost=15,
             _homeScreen=home[:-1], _startGameButton=home + "StartButton",
             _spawnPlayerButton=home + "BuyNormalButton", _buyHeavyPlayerButton=home + "BuyHeavyButton",
             _buyLightPlayerButton=home + "BuyLightButton", _fastPlayerLock=home + "FastLock",
             _currentCoinsText=home + "CoinsPanel/CoinsText", _currentMatchText=home + "MatchText",
             _curretnMatchDispaly=[home + "MatchDisplay/Match%d" % (i + 1) for i in range(10)],
             _currentMatchColor=[0.98, 0.76, 0.18, 1], _unreachedMatchColor=[0.45, 0.48, 0.55, 1],
             _reachedMatchColor=[0.2, 0.78, 0.35, 1],
             _winScreen=ui + "WinScreen", _nextMatchButton=ui + "WinScreen/NextMatchButton",
             _winEarnedCoins=ui + "WinScreen/Panel/EarnedCoins", _loseScreen=ui + "LoseScreen",
             _retryButton=ui + "LoseScreen/RetryButton", _loseEarnedCoins=ui + "LoseScreen/Panel/EarnedCoins",
             _inGameScreen=ui + "InGameScreen", _restartButton=ui + "InGameScreen/RestartButton",
             _newLeagueScreen=ui + "NewLeagueScreen", _nextLeagueButton=ui + "NewLeagueScreen/NextLeagueButton",
             _noSaveNotice=ui + "NoSaveNotice"),
        comp("Football.TutorialManager",
             tutorialSlides=[home + "Tutorial/Slide%d" % (i + 1) for i in range(10)]),
    ]}
    objects.append(managers)
    # Shows the developer console's entry point on staff installs only.
    objects.append({"name": "Console", "components": [comp("Sdk.Console.ConsoleDisplayer")]})

    pitch = {"name": "Pitch", "children": []}
    kids = pitch["children"]
    kids.append({"name": "Ground", "tag": "Ground", "position": [0, 0, 0], "components": [
        comp("Engine.BoxCollider", size=[40.0, 1.0, 28.0], center=[0, -0.5, 0]),
        comp("Engine.NavMeshSurface", size=[30.0, 0.0, 20.0]),
        comp("Engine.MeshRenderer", mesh="Pitch", material="Materials/Pitch", castShadows=False)]})
    kids.append({"name": "Surround", "components": [
        comp("Engine.MeshRenderer", mesh="PitchSurround", color=[0.22, 0.42, 0.2, 1], castShadows=False)]})
    kids.append({"name": "MergeArea", "layer": "MergeArea", "position": [-7.5, 0, 0], "scale": [14.6, 0.02, 19.6],
                 "components": [comp("Engine.BoxCollider", isTrigger=True)]})
    # Side walls along the pitch, and end walls on both sides of each goal mouth: 1.2 thick
    # outside the lines, seen 1.2 high and solid up to the ceiling.
    top = BOUNDS_HEIGHT
    kids.append(box("WallLeft", [0, 0.6, -10.6], [32.4, 1.2, 1.2], wall, collider_top=top))
    kids.append(box("WallRight", [0, 0.6, 10.6], [32.4, 1.2, 1.2], wall, collider_top=top))
    for side, x in (("Ally", -15.6), ("Enemy", 15.6)):
        kids.append(box(side + "EndLeft", [x, 0.6, -6.65], [1.2, 1.2, 6.7], wall, collider_top=top))
        kids.append(box(side + "EndRight", [x, 0.6, 6.65], [1.2, 1.2, 6.7], wall, collider_top=top))
        # Over the goal mouth, from the crossbar to the ceiling: unseen.
        kids.append({"name": side + "AboveGoal", "position": [math.copysign(15.0, x), (2.4 + top) / 2, 0],
                     "scale": [0.3, top - 2.4, 6.6], "components": [comp("Engine.BoxCollider")]})
        # Cut corners: units pressing a ball into a square corner pin it there for good.
        # The cut's face stands 1.2 in from the corner, across the diagonal.
        for corner, z in (("Left", -10.0), ("Right", 10.0)):
            cx, cz = (15.0 if x > 0 else -15.0), z
            inward = 0.9 / 2 ** 0.5
            centre = [round(cx - math.copysign(inward, cx), 3), 0.6, round(cz - math.copysign(inward, cz), 3)]
            kids.append(box(side + "Corner" + corner, centre, [0.6, 1.2, 3.0], wall,
                            rotation=[0, 45 if x * z < 0 else -45, 0], collider_top=top))
    kids.append({"name": "Ceiling", "position": [0, top + 0.5, 0], "scale": [34.0, 1.0, 24.0],
                 "components": [comp("Engine.BoxCollider")]})
    for side, team, sign in (("Ally", 0, -1), ("Enemy", 1, 1)):
        gx = sign * 15.0
        # Frames in the team's colour and nets tinted by it, as the units are: "the red goal" is the opponent's.
        frame = ALLY_BLUE if team == 0 else ENEMY_RED
        net = [round(0.55 + 0.45 * v, 3) for v in frame]
        goal = {"name": side + "Goal", "position": [gx, 0, 0], "children": [
            box("PostLeft", [0, 1.2, -3.15], [0.3, 2.4, 0.3], frame),
            box("PostRight", [0, 1.2, 3.15], [0.3, 2.4, 0.3], frame),
            box("Crossbar", [0, 2.4, 0], [0.3, 0.3, 6.6], frame, obstacle=False),
            box("Back", [sign * 2.3, 1.2, 0], [0.3, 2.4, 6.6], net, mesh="GoalNet"),
            box("SideLeft", [sign * 1.15, 1.2, -3.3], [2.3, 2.4, 0.3], net, mesh="GoalNet"),
            box("SideRight", [sign * 1.15, 1.2, 3.3], [2.3, 2.4, 0.3], net, mesh="GoalNet"),
            {"name": "Roof", "position": [sign * 1.15, 2.55, 0], "scale": [2.3, 0.1, 6.6], "components": [
                comp("Engine.BoxCollider")]},
            {"name": "Net", "layer": "Goal", "position": [sign * 1.3, 1.0, 0], "scale": [1.6, 2.0, 6.0], "components": [
                comp("Engine.BoxCollider", isTrigger=True),
                comp("Football.Goal", _team=team, GoalTarget="/Pitch/%sGoal/Target" % side,
                     _goalParticles=["/Pitch/%sGoal/Confetti" % side])]},
            {"name": "Target", "position": [sign * 1.2, 0.35, 0]},
            {"name": "Confetti", "position": [sign * 0.5, 1.5, 0], "components": [
                comp("Engine.ParticleSystem", burstCount=60, lifetime=1.4, speed=6.0, spreadAngle=70.0, size=0.15,
                     gravity=-6.0, color=[1.0, 0.85, 0.2, 1.0] if team == 1 else [1.0, 0.3, 0.3, 1.0])]},
        ]}
        kids.append(goal)
    kids.append({"name": "SpawnPoint", "position": [-9.0, 0, 0]})
    kids.append({"name": "DragPlane", "active": False, "position": [-7.5, 0.01, 0], "components": [
        comp("Engine.MeshRenderer", mesh="Plane", color=[1, 1, 1, 0.18], castShadows=False)],
        "scale": [14.6, 1, 19.6]})
    ball = {"name": "Ball", "tag": "Ball", "layer": "Ball", "position": [0, 0.36, 0], "scale": [0.72, 0.72, 0.72],
            "components": [
        comp("Engine.Rigidbody", mass=1.0, isKinematic=True, drag=0.35, angularDrag=0.4),
        comp("Engine.SphereCollider", radius=0.5),
        comp("Engine.MeshRenderer", mesh="Ball", color=[1, 1, 1, 1]),
        comp("Football.Ball", _explodeParticles="Explode", _hitParticles="Dust")], "children": [
        {"name": "Explode", "components": [comp("Engine.ParticleSystem", burstCount=40, lifetime=0.8, speed=7.0,
                                                spreadAngle=180.0, size=0.14, gravity=-4.0,
                                                color=[1, 1, 1, 1])]},
        {"name": "Dust", "components": [comp("Engine.ParticleSystem", burstCount=10, lifetime=0.5, speed=1.5,
                                             spreadAngle=60.0, size=0.1, gravity=-1.0,
                                             color=[0.8, 0.75, 0.6, 0.8])]}]}
    kids.append({"name": "Players", "children": [{"name": "Allies"}, {"name": "Enemies"}, ball]})
    objects.append(pitch)
    objects.append(screens())
    return {"objects": objects}


def staff_banner():
    # Shown by the SDK's staff check on the installs it counts as the studio's.
    return {"name": "IsVantorerAndroidWarning",
            "components": [rect([0, 0], [1, 0.045]), comp("Engine.Image", color=[0.75, 0.1, 0.1, 0.9])],
            "children": [text("Text", [0, 0], [1, 1], english("staff_banner"), 15.0, key="staff_banner")]}


def main():
    write_units()
    write_formations()
    write("Materials/Pitch.json", {"color": [1, 1, 1, 1], "texture": "PitchStripes", "mainTextureOffset": [0, 0]})
    write("ProjectSettings/TagsAndLayers.json",
          {"layers": {"Default": 0, "Grabbable": 8, "Held": 9, "Enemy": 10, "Ball": 11, "MergeArea": 12, "Goal": 13}})
    write("Scenes/Pitch.json", scene())
    write("Templates/IsVantorer/IsVantorerAndroidWarning.json", staff_banner())
    # false keeps the game's own gameplay events (menus, matches, buys) on the device.
    write("Game/GameSettings.json", {"sendGameplayEvents": True})
    write("ShellData/ShellStaticData.json",
          {"data": {TRANSLATIONS_PATH: json.dumps(translation_file(), ensure_ascii=False, separators=(",", ":"))}})
    return 0


if __name__ == "__main__":
    sys.exit(main())
